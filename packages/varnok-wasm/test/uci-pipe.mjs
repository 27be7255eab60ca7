// The packaged engine as a console program: standard input to engine.send,
// its output to standard output, its status as ours. Lets the checks for
// built engines (tests/platform_test.py) drive the package as they drive a binary.
//   node test/uci-pipe.mjs [command words]
import { createInterface } from "node:readline";
import { createEngine } from "varnok-wasm";

const engine = await createEngine({ args: process.argv.slice(2), onStderr: (l) => process.stderr.write(l + "\n") });
engine.addListener((line) => process.stdout.write(line + "\n"));
const input = createInterface({ input: process.stdin, crlfDelay: Infinity, terminal: false });
input.on("line", (line) => {
  try {
    engine.send(line);
  } catch {
    /* ended */
  }
});
input.on("close", () => engine.endInput());
process.exitCode = await engine.exited;
process.exit();
