export interface EngineOptions {
  /** Search threads (1 by default, at most 128). */
  threads?: number;
  /** Where varnok.js lies (varnok.wasm and varnok.worker.js beside it); by default beside this module. */
  url?: string | URL;
  /** Under node: command-line words, as for `varnok bench`; the engine runs that one command and ends. */
  args?: string[];
  /** Receives the engine's error output, line by line. */
  onStderr?: (line: string) => void;
}

export interface Engine {
  /** The number of search threads asked for. */
  readonly threads: number;
  /** Receive every output line (without its newline); lines that came before the first listener are handed to it first. */
  addListener(listener: (line: string) => void): void;
  removeListener(listener: (line: string) => void): void;
  /** Send one UCI line. Throws once the engine has ended. */
  send(line: string): void;
  /** No more input: a running finite search is answered, then the engine ends. */
  endInput(): void;
  /** Resolves with the exit status once the engine has ended. */
  readonly exited: Promise<number>;
  /** Send "quit" and resolve with the exit status (the worker is ended after timeoutMs at the latest). */
  quit(timeoutMs?: number): Promise<number>;
}

/** Start an engine in a worker; resolves once it has started. Rejects on a page that is not cross-origin isolated. */
export function createEngine(options?: EngineOptions): Promise<Engine>;

/** Whether the engine can run here: under node always, in a browser on a cross-origin isolated page. */
export function engineSupported(): boolean;

/** The message of the error createEngine rejects with on a page that is not cross-origin isolated. */
export const NOT_ISOLATED_MESSAGE: string;
