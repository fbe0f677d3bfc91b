// The browser tests (suite.mjs) in firefox.
import { playIn } from "./suite.mjs";

playIn("firefox");
