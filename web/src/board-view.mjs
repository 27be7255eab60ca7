// The board on the page: cm-chessboard with the last move, the legal moves of
// the picked piece as dots, a king in check, the engine's best move as an
// arrow, and the player's moves handed to `onMove`. Input stays on: whether a
// piece may move now is asked of `canMove` at the moment it is picked.
import { Chessboard, COLOR, FEN, INPUT_EVENT_TYPE } from "cm-chessboard/src/Chessboard.js";
import { Markers, MARKER_TYPE } from "cm-chessboard/src/extensions/markers/Markers.js";
import { PromotionDialog } from "cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js";
import { Accessibility } from "cm-chessboard/src/extensions/accessibility/Accessibility.js";

const SVG = "http://www.w3.org/2000/svg";
const CHECK_MARKER = { class: "marker-check", slice: "markerSquare" };
const LAST_MOVE_MARKER = MARKER_TYPE.square;

export class BoardView {
  // canMove(square): may the piece there be picked; legalMoves(square): its
  // moves (chess.js, verbose); onMove({ from, to, promotion }) plays one.
  constructor(element, { canMove, legalMoves, onMove }) {
    this.element = element;
    this.legalMoves = legalMoves;
    this.onMove = onMove;
    this.canMove = canMove;
    this.board = new Chessboard(element, {
      position: FEN.empty,
      assetsUrl: "./vendor/cm-chessboard/assets/",
      style: { pieces: { file: "pieces/staunty.svg" }, animationDuration: 150 },
      extensions: [
        { class: Markers, props: { autoMarkers: MARKER_TYPE.frame } },
        { class: PromotionDialog },
        { class: Accessibility, props: { boardAsTable: false, movePieceForm: false, piecesAsList: true } },
      ],
    });
    this.arrow = this.makeArrowLayer();
    this.fen = null;
    this.ownMove = false; // while the game takes a move made on the board
    this.facing = "w"; // the side at the bottom, once the turns asked for are done
    this.turnsPending = 0;
    this.turned = Promise.resolve();
    this.board.enableMoveInput((event) => this.input(event));
  }

  makeArrowLayer() {
    const svg = document.createElementNS(SVG, "svg");
    svg.setAttribute("viewBox", "0 0 8 8");
    svg.setAttribute("class", "best-arrow");
    svg.setAttribute("data-testid", "best-arrow");
    svg.setAttribute("aria-hidden", "true");
    svg.innerHTML =
      '<defs><marker id="arrow-head" markerWidth="3" markerHeight="3" refX="1.5" refY="1.5" orient="auto">' +
      '<path d="M0,0 L3,1.5 L0,3 z"/></marker></defs><line marker-end="url(#arrow-head)"/>';
    this.element.appendChild(svg);
    return svg;
  }

  input(event) {
    switch (event.type) {
      case INPUT_EVENT_TYPE.moveInputStarted: {
        if (!this.canMove(event.squareFrom)) return false;
        const moves = this.legalMoves(event.squareFrom);
        if (!moves.length) return false;
        this.board.removeLegalMovesMarkers();
        this.board.addLegalMovesMarkers(moves);
        return true;
      }
      case INPUT_EVENT_TYPE.validateMoveInput: {
        this.board.removeLegalMovesMarkers();
        const { squareFrom: from, squareTo: to } = event;
        const moves = this.legalMoves(from).filter((m) => m.to === to);
        if (!moves.length) return false;
        if (moves.some((m) => m.promotion)) {
          const color = moves[0].color === "w" ? COLOR.white : COLOR.black;
          this.board.showPromotionDialog(to, color, (result) => {
            if (result && result.piece) this.onMove({ from, to, promotion: result.piece.charAt(1) });
            else this.show(this.fen, { force: true });
          });
          return true;
        }
        // The game takes the move now and the board draws the game's position.
        // Were the board to make the move itself, it would ignore every click
        // until it had drawn it (a frame or two, or the rest of an animation
        // under way): the next move, made at once, would be lost.
        this.ownMove = true;
        try {
          this.onMove({ from, to });
        } finally {
          this.ownMove = false;
        }
        return false;
      }
      case INPUT_EVENT_TYPE.moveInputCanceled:
        this.board.removeLegalMovesMarkers();
        return undefined;
      default:
        return undefined;
    }
  }

  // Shows a position with its last move (from, to) and the square of a king in check.
  show(fen, { last = null, check = null, force = false } = {}) {
    if (force || fen !== this.fen) {
      // The first position and the player's own moves at once, animated the rest.
      const animated = this.fen !== null && !this.ownMove;
      this.fen = fen;
      // After a promotion chosen in the dialog the pawn is on its square already.
      if (force || this.board.getPosition() !== fen.split(" ")[0])
        this.board.setPosition(fen, animated).catch(() => {});
    }
    this.board.removeMarkers(LAST_MOVE_MARKER);
    this.board.removeMarkers(CHECK_MARKER);
    if (last) {
      this.board.addMarker(LAST_MOVE_MARKER, last.from);
      this.board.addMarker(LAST_MOVE_MARKER, last.to);
    }
    if (check) this.board.addMarker(CHECK_MARKER, check);
    this.element.dataset.check = check || "";
  }

  get orientation() {
    return this.board.getOrientation() === COLOR.black ? "b" : "w";
  }

  // Turns the board to have `color` at the bottom. cm-chessboard drops a turn
  // asked for while it turns, so the turns wait here in line; while any is
  // pending the board says so (data-turning), as its squares move.
  orient(color) {
    this.facing = color;
    ++this.turnsPending;
    this.element.dataset.turning = "true";
    const turn = this.turned
      .then(() => this.turnTo(this.facing))
      .finally(() => {
        if (--this.turnsPending === 0) delete this.element.dataset.turning;
      });
    this.turned = turn.catch(() => {});
    return turn;
  }

  flip() {
    return this.orient(this.facing === "w" ? "b" : "w");
  }

  async turnTo(color) {
    if (color !== this.orientation) await this.board.setOrientation(color === "b" ? COLOR.black : COLOR.white);
    this.element.dataset.orientation = color;
    this.element.parentElement.dataset.orientation = color;
    this.drawArrow(this.arrowMove);
  }

  // The best move as an arrow ("e2e4"), or none.
  drawArrow(uci) {
    this.arrowMove = uci || null;
    const line = this.arrow.querySelector("line");
    if (!uci) {
      this.arrow.dataset.move = "";
      this.arrow.classList.remove("shown");
      return;
    }
    const centre = (sq) => {
      const file = sq.charCodeAt(0) - 97;
      const rank = Number(sq[1]) - 1;
      return this.orientation === "w" ? [file + 0.5, 7.5 - rank] : [7.5 - file, rank + 0.5];
    };
    const [x1, y1] = centre(uci.slice(0, 2));
    const [x2, y2] = centre(uci.slice(2, 4));
    // End short of the centre, so that the head sits in the square.
    const len = Math.hypot(x2 - x1, y2 - y1);
    const k = (len - 0.35) / len;
    line.setAttribute("x1", x1);
    line.setAttribute("y1", y1);
    line.setAttribute("x2", x1 + (x2 - x1) * k);
    line.setAttribute("y2", y1 + (y2 - y1) * k);
    this.arrow.dataset.move = uci;
    this.arrow.classList.add("shown");
  }
}
