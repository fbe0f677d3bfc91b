// The browser tests (suite.mjs) in chromium.
import { playIn } from "./suite.mjs";

playIn("chromium");
