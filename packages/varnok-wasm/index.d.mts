export interface EngineOptions {
  /** Search threads (1 by default, at most 128; 1 where threadsSupported() is false). */
  threads?: number;
  /** The build with one thread even where threads could run (by default only where they cannot). */
  single?: boolean;
  /** Where varnok.js lies (varnok.wasm, varnok.worker.js, varnok-single.js and varnok-single.wasm beside it); by default beside this module. */
  url?: string | URL;
  /** Under node: command-line words, as for `varnok bench`; the engine runs that one command and ends. */
  args?: string[];
  /** Receives the engine's error output, line by line. */
  onStderr?: (line: string) => void;
}

export interface Engine {
  /** The number of search threads asked for (1 with the single build). */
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

/** Start an engine in a worker; resolves once it has started. On a page that is not cross-origin isolated it has one thread. */
export function createEngine(options?: EngineOptions): Promise<Engine>;

/** Whether the engine can search with threads here: under node always, in a browser on a cross-origin isolated page. */
export function threadsSupported(): boolean;

/** Whether the engine can run here: under node, and in a browser with workers and WebAssembly. */
export function engineSupported(): boolean;
