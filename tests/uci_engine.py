"""An engine over pipes, as a GUI drives it: lines in, every line out kept in
order as it arrives (a thread reads them). For the scripts that drive Varnok or
its peers: tests/platform_test.py, bench/clock_latency.py,
bench/search_vs_ethereal.py and bench/nps_alternating.py.
"""
import re
import subprocess
import threading


class EngineError(Exception):
    """The engine ended, or a line did not come in time."""


class Engine:
    def __init__(self, command, line_end="\n", cpus=None, stderr=None, timeout=None):
        """command: the argv (or one program path); cpus: pin it there with
        taskset; timeout: the default of every wait, in seconds (None: none)."""
        argv = [command] if isinstance(command, str) else list(command)
        if cpus:
            argv = ["taskset", "-c", cpus] + argv
        self.line_end = line_end
        self.timeout = timeout
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=stderr)
        self.lines = []  # every line so far, without its line end; None once the output has ended
        self.carriage_returns = False  # a line ended in CR LF
        self.seen = 0  # lines that wait() has handed out
        self.cond = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.proc.stdout:
            if raw.endswith(b"\r\n"):
                self.carriage_returns = True
            with self.cond:
                self.lines.append(raw.decode(errors="replace").rstrip("\r\n"))
                self.cond.notify_all()
        with self.cond:
            self.lines.append(None)
            self.cond.notify_all()

    def send(self, line):
        self.proc.stdin.write((line + self.line_end).encode())
        self.proc.stdin.flush()

    def _block(self, timeout, what):
        if not self.cond.wait(timeout):
            raise EngineError("no %s within %d s" % (what, timeout))

    def wait_for(self, pattern, timeout=None, start=0):
        """Index of the first line from `start` on that matches (re.match), waiting for it."""
        timeout = self.timeout if timeout is None else timeout
        with self.cond:
            while True:
                for i in range(start, len(self.lines)):
                    if self.lines[i] is None:
                        raise EngineError("output ended (status %s) while waiting for %r" % (self.proc.poll(), pattern))
                    if re.match(pattern, self.lines[i]):
                        return i
                self._block(timeout, "line %r" % pattern)

    def count(self, pattern):
        with self.cond:
            return sum(1 for l in self.lines if l is not None and re.match(pattern, l))

    def wait_count(self, pattern, n, timeout=None):
        """Wait until n lines match."""
        timeout = self.timeout if timeout is None else timeout
        with self.cond:
            while self.count(pattern) < n:
                if self.lines and self.lines[-1] is None:
                    raise EngineError("output ended with fewer than %d lines %r" % (n, pattern))
                self._block(timeout, "%d lines %r" % (n, pattern))

    def wait(self, prefix, timeout=None):
        """The lines after those of the last wait, up to the first that starts with prefix."""
        i = self.wait_for(re.escape(prefix), timeout, self.seen)
        with self.cond:
            out = self.lines[self.seen:i + 1]
        self.seen = i + 1
        return out

    def ready(self):
        self.send("isready")
        self.wait("readyok")

    def all_lines(self, timeout=None):
        """Every line, once the output has ended."""
        timeout = self.timeout if timeout is None else timeout
        with self.cond:
            while not self.lines or self.lines[-1] is not None:
                self._block(timeout, "end of the output")
            return self.lines[:-1]

    def close_and_wait(self, timeout=None):
        """End the input; the exit status (the engine is killed when it does not exit in time)."""
        timeout = self.timeout if timeout is None else timeout
        self.proc.stdin.close()
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise EngineError("the engine did not exit at the end of its input")

    def quit(self, timeout=30):
        self.send("quit")
        self.proc.wait(timeout=timeout)
