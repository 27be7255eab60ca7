// The moves of the game as a list of buttons (data-ply), one move pair a
// line, the move shown marked. Made anew only when the moves change, so that
// a focused entry keeps its focus; it scrolls by itself, never the page.
export class MoveList {
  constructor(list) {
    this.list = list;
    this.shown = "";
  }

  show(game) {
    const key = game.startFen + " " + game.moves.map((m) => m.uci).join(" ");
    if (key !== this.shown) {
      this.shown = key;
      this.list.replaceChildren(...this.items(game));
    }
    for (const b of this.list.querySelectorAll(".move")) {
      const current = Number(b.dataset.ply) === game.ply;
      b.classList.toggle("current", current);
      if (current) b.setAttribute("aria-current", "true");
      else b.removeAttribute("aria-current");
    }
    const current = this.list.querySelector(".current");
    if (!current) return;
    const top = current.offsetTop; // within the list, which is positioned
    const list = this.list;
    if (top < list.scrollTop || top + current.offsetHeight > list.scrollTop + list.clientHeight)
      list.scrollTop = Math.max(0, top - list.clientHeight / 2);
  }

  items(game) {
    const items = [];
    let li = null;
    game.moves.forEach((m, i) => {
      const ply = i + 1;
      if (!li || m.color === "w") {
        li = document.createElement("li");
        li.value = Number(game.moveNumber(ply).replace(/\.+$/, ""));
        if (m.color === "b") li.append("… ");
        items.push(li);
      }
      const b = document.createElement("button");
      b.type = "button";
      b.className = "move";
      b.dataset.testid = "move";
      b.dataset.ply = String(ply);
      b.textContent = m.san;
      b.setAttribute("aria-label", `${game.moveNumber(ply)} ${m.san}`);
      li.append(b, " ");
    });
    return items;
  }
}
