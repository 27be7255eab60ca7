// PGN out (tags, the moves with the engine's evaluations as [%eval] comments,
// the result) and in (the main line of the first game; comments, NAGs and
// variations are read and passed over, evaluations in comments kept).
import { Game, START_FEN } from "./game.mjs";
import { STANDARD_NUMBER, isChess960Fen, startFen } from "./chess960.mjs";

const LINE_WIDTH = 80;

// An evaluation from White's side as PGN writes it: 0.34, -1.20, #3, #-2.
export function evalText(score) {
  if ("mate" in score) return "#" + score.mate;
  return (score.cp / 100).toFixed(2);
}

function parseEval(text) {
  const m = /\[%eval\s+(#?)(-?[\d.]+)/.exec(text);
  if (!m) return null;
  return m[1] ? { mate: Math.trunc(Number(m[2])) } : { cp: Math.round(Number(m[2]) * 100) };
}

const escapeTag = (v) => String(v).replace(/\\/g, "\\\\").replace(/"/g, '\\"');

// The PGN of the game; `tags` adds to or replaces the usual ones.
export function toPgn(game, tags = {}) {
  const end = game.result(game.length);
  const result = end ? end.result : "*";
  const d = new Date();
  const all = {
    Event: "Casual game",
    Site: "Varnok in the browser",
    Date: `${d.getFullYear()}.${String(d.getMonth() + 1).padStart(2, "0")}.${String(d.getDate()).padStart(2, "0")}`,
    Round: "-",
    White: "?",
    Black: "?",
    Result: result,
    ...tags,
  };
  if (game.chess960) all.Variant = "Chess960";
  if (game.startFen !== START_FEN || game.chess960) Object.assign(all, { SetUp: "1", FEN: game.startFen });
  if (end) all.Termination = end.reason === "time" ? "time forfeit" : "normal";
  const head = Object.entries(all).map(([k, v]) => `[${k} "${escapeTag(v)}"]`);

  const words = [];
  let needNumber = true;
  game.moves.forEach((m, i) => {
    const number = game.moveNumber(i + 1);
    if (m.color === "w") words.push(number);
    else if (needNumber) words.push(number);
    words.push(m.san);
    needNumber = false;
    if (m.eval) {
      words.push(`{[%eval ${evalText(m.eval)}]}`);
      needNumber = true;
    }
  });
  if (end) words.push(`{${end.text}}`);
  words.push(result);

  const lines = [];
  let line = "";
  for (const w of words) {
    if (line && line.length + 1 + w.length > LINE_WIDTH) {
      lines.push(line);
      line = w;
    } else line = line ? line + " " + w : w;
  }
  lines.push(line);
  return head.join("\n") + "\n\n" + lines.join("\n") + "\n";
}

// The tokens of the movetext: { kind: 'move'|'comment'|'open'|'close'|'result', text }.
function* tokens(text) {
  const re = /\{([^}]*)\}|;([^\n]*)|(\()|(\))|(\$\d+)|(1-0|0-1|1\/2-1\/2|\*)|(\d+\.(?:\.\.)?)|([^\s{}();$]+)/g;
  let m;
  while ((m = re.exec(text))) {
    if (m[1] !== undefined) yield { kind: "comment", text: m[1] };
    else if (m[2] !== undefined) yield { kind: "comment", text: m[2] };
    else if (m[3]) yield { kind: "open" };
    else if (m[4]) yield { kind: "close" };
    else if (m[5])
      continue; // a NAG
    else if (m[6]) yield { kind: "result", text: m[6] };
    else if (m[7])
      continue; // a move number
    else {
      // "12.e4" and "e4!?" as the move alone
      const san = m[8].replace(/^\d+\.+/, "").replace(/[!?]+$/, "");
      if (san) yield { kind: "move", text: san };
    }
  }
}

// Reads the first game of a PGN text. Returns { game, tags, result }; throws
// an Error that names the first move it cannot play.
export function parsePgn(text) {
  const tags = {};
  const tagRe = /^\s*\[(\w+)\s+"((?:[^"\\]|\\.)*)"\s*\]\s*$/;
  const lines = text.replace(/\r/g, "").split("\n");
  let i = 0;
  for (; i < lines.length; ++i) {
    const line = lines[i];
    if (!line.trim() && Object.keys(tags).length === 0) continue;
    const m = tagRe.exec(line);
    if (!m) break;
    tags[m[1]] = m[2].replace(/\\(.)/g, "$1");
  }
  const body = lines.slice(i).join("\n");
  // A second game starts with its tags after the first one's movetext.
  const second = body.search(/\n\s*\[\w+\s+"/);
  const movetext = second >= 0 ? body.slice(0, second) : body;

  // Chess960 by its tag (also "Fischerandom" as some programs write it), or by a FEN
  // whose castling rights only Chess960 has.
  const chess960 = /960|fischer/i.test(tags.Variant || "") || (!!tags.FEN && isChess960Fen(tags.FEN));
  let game;
  try {
    game = new Game(tags.FEN || (chess960 ? startFen(STANDARD_NUMBER) : START_FEN), { chess960 });
  } catch (e) {
    throw new Error("the FEN tag is not a position: " + e.message);
  }
  let depth = 0;
  let result = tags.Result || "*";
  for (const t of tokens(movetext)) {
    if (t.kind === "open") depth++;
    else if (t.kind === "close") depth = Math.max(0, depth - 1);
    else if (depth > 0)
      continue; // inside a variation
    else if (t.kind === "result") result = t.text;
    else if (t.kind === "comment") {
      const score = parseEval(t.text);
      if (score && game.length) game.moves[game.length - 1].eval = score;
    } else if (t.kind === "move") {
      const number = game.moveNumber(game.length + 1);
      if (!game.play(t.text)) throw new Error(`move ${number} ${t.text} is not legal here`);
    }
  }
  if (game.length === 0 && !tags.FEN && !/\S/.test(movetext.replace(/1-0|0-1|1\/2-1\/2|\*/g, "")))
    throw new Error("no moves in it");
  return { game, tags, result };
}
