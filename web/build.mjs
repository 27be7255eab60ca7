// Builds the page into dist/: its own files, the board and move libraries
// from node_modules (npm ci) and the engine's package (make package).
import { cpSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const dist = join(here, "dist");
const modules = join(here, "node_modules");
const pkg = join(here, "..", "packages", "varnok-wasm");
// The page takes the package's modules and every engine file that make package
// put beside them (the makefile's WASM_FILES).
if (!existsSync(join(pkg, "varnok.js")))
  throw new Error(`${join(pkg, "varnok.js")} is missing: run make package first`);
for (const m of ["cm-chessboard", "chess.js"])
  if (!existsSync(join(modules, m))) throw new Error(`node_modules/${m} is missing: run npm ci in web/ first`);

rmSync(dist, { recursive: true, force: true });
mkdirSync(dist, { recursive: true });
cpSync(join(here, "src"), dist, { recursive: true });
const board = join(modules, "cm-chessboard");
cpSync(join(board, "src"), join(dist, "vendor", "cm-chessboard", "src"), { recursive: true });
cpSync(join(board, "assets"), join(dist, "vendor", "cm-chessboard", "assets"), {
  recursive: true,
  filter: (f) => !/\.(scss|map)$/.test(f),
});
mkdirSync(join(dist, "vendor", "chess.js"), { recursive: true });
cpSync(join(modules, "chess.js", "dist", "esm", "chess.js"), join(dist, "vendor", "chess.js", "chess.js"));
mkdirSync(join(dist, "varnok"), { recursive: true });
for (const f of readdirSync(pkg).filter((f) => /\.(mjs|js|wasm)$/.test(f)))
  cpSync(join(pkg, f), join(dist, "varnok", f));

// One file with the licence of each part.
const version = (m) => JSON.parse(readFileSync(join(modules, m, "package.json"), "utf8")).version;
const parts = [
  ["Varnok", join(here, "..", "LICENSE")],
  [`cm-chessboard ${version("cm-chessboard")}`, join(board, "LICENSE")],
  [`chess.js ${version("chess.js")}`, join(modules, "chess.js", "LICENSE")],
];
writeFileSync(
  join(dist, "licenses.txt"),
  parts
    .map(([name, file]) => `${name}\n${"=".repeat(name.length)}\n\n${readFileSync(file, "utf8").trim()}\n`)
    .join("\n\n"),
);
console.log("web/dist built");
