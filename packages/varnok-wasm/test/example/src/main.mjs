// The package as a web developer uses it: import it, start the engine, search.
// The test reads the outcome from the body's data attributes and the output;
// the page's address may give the engine's command line (?arg=--extended).
import { createEngine, threadsSupported } from "varnok-wasm";

const out = document.getElementById("out");
const args = new URLSearchParams(location.search).getAll("arg");
createEngine({ threads: threadsSupported() ? 2 : 1, args })
  .then((engine) => {
    document.body.dataset.threads = String(engine.threads);
    engine.addListener((line) => {
      out.textContent += line + "\n";
      if (line.startsWith("bestmove")) document.body.dataset.bestmove = line;
    });
    engine.send("uci");
    engine.send("position startpos moves e2e4");
    engine.send("go depth 10");
  })
  .catch((e) => {
    document.body.dataset.error = e.message;
  });
