// The browser tests (suite.mjs) in webkit.
import { playIn } from "./suite.mjs";

playIn("webkit");
