// Writes FILE.br beside each FILE named, compressed with brotli at its best, which takes a
// moment (about two seconds for the program) that a server sending it as it is does not pay:
// `node Compress.mjs FILE...`. The page's code and program come about a fifth smaller than
// with gzip.

import { readFileSync, writeFileSync } from "node:fs";
import { brotliCompressSync, constants } from "node:zlib";

for (const file of process.argv.slice(2)) {
  const data = readFileSync(file);
  writeFileSync(`${file}.br`, brotliCompressSync(data, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_SIZE_HINT]: data.length,
    },
  }));
}
