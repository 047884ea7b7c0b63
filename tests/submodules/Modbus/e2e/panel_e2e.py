"""The pieces of the Modbus end-to-end scripts: a socat pseudo-terminal pair,
a simulated board whose dev/ttyS1 is the panel's end of it, and the panel's
Modbus task in modbus_harness, asked one command line at a time.

Every wait is bounded; socat and the peers are ended by their process ids."""

import os
import queue
import signal
import subprocess
import tempfile
import threading
import time

ROOT = os.environ.get("QOR_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", "..", "..", ".."))
HARNESS = os.environ.get("MODBUS_HARNESS", "")
WAIT_LIMIT = 20.0
ANSWER_LIMIT = 10.0

# Task states published in (0, 251, 0, 1).
NOT_RUNNING, INITIALIZING, RUNNING, FINISHED = 0, 2, 4, 7


def wait_for(predicate, what, limit=WAIT_LIMIT):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if predicate():
            return
        time.sleep(0.02)
    raise AssertionError("timed out waiting for " + what)


def stop(process):
    if process is not None and process.poll() is None:
        os.kill(process.pid, signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            os.kill(process.pid, signal.SIGKILL)
            process.wait(timeout=5)


class Line:
    """A socat pair: peer (the controller's or bus master's end) and panel."""

    def __init__(self, directory):
        self.peer = os.path.join(directory, "peer")
        self.panel = os.path.join(directory, "panel")
        self.process = subprocess.Popen(
            ["socat", "pty,raw,echo=0,link=" + self.peer, "pty,raw,echo=0,link=" + self.panel],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(self.peer) and os.path.exists(self.panel), "socat")

    def close(self):
        stop(self.process)


class Commands:
    """A process that answers one line per command on its standard input;
    lines that are no answers (diagnostics) are passed over."""

    def __init__(self, args, env=None):
        self.process = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        env=env, text=True, bufsize=1)
        self.answers = queue.Queue()
        threading.Thread(target=self.read_answers, daemon=True).start()

    def read_answers(self):
        for line in self.process.stdout:
            if line.startswith(("ok", "err", "none", "serving")):
                self.answers.put(line.strip())

    def next_answer(self, what):
        try:
            return self.answers.get(timeout=ANSWER_LIMIT)
        except queue.Empty:
            raise AssertionError("no answer to " + what) from None

    def ask(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return self.next_answer(command)

    def close(self, last_command=None):
        if self.process.poll() is None and last_command is not None:
            try:
                self.process.stdin.write(last_command + "\n")
                self.process.stdin.flush()
                self.process.wait(timeout=5)
            except (BrokenPipeError, subprocess.TimeoutExpired):
                pass
        stop(self.process)
        try:
            self.process.stdin.close()
        except BrokenPipeError:
            pass
        self.process.stdout.close()


class Panel(Commands):
    """The harness on a fresh board tree whose dev/ttyS1 is the line's panel end."""

    def __init__(self, directory, line, harness=None):
        self.root = os.path.join(directory, "root")
        subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools", "simboard"), self.root,
                        "--tty", os.path.realpath(line.panel)], check=True)
        super().__init__([harness or HARNESS], env=dict(os.environ, QOR_BOARD_ROOT=self.root))

    def value(self, command):
        answer = self.ask(command)
        if not answer.startswith("ok"):
            raise AssertionError("%s: %s" % (command, answer))
        return answer[3:]

    def get(self, fg, fn, var):
        return self.value("get %d %d %d" % (fg, fn, var))

    def number(self, fg, fn, var):
        return int(self.get(fg, fn, var))

    def set(self, fg, fn, var, value):
        self.value("set %d %d %d %s" % (fg, fn, var, value))

    def setting(self, var, value):
        self.set(251, 0, var, value)

    def state(self):
        return int(self.value("state"))

    def run_pass(self):
        return int(self.value("pass"))

    def wait_state(self, state):
        wait_for(lambda: self.state() == state, "task state %d" % state)

    def start(self):
        self.run_pass()
        self.wait_state(RUNNING)

    def stop_task(self):
        self.setting(0, 0)
        wait_for(lambda: self.run_pass() == NOT_RUNNING, "the task's end")

    def close(self):
        super().close("quit")


class Bench:
    """A temporary directory with a line and a panel; closes them in order."""

    def __init__(self):
        self.directory = tempfile.TemporaryDirectory(prefix="modbus-e2e-")
        self.line = Line(self.directory.name)
        self.panel = Panel(self.directory.name, self.line)
        self.peers = []

    def start_peer(self, args, ready_text):
        """Starts a peer whose output goes to a file; returns once it printed ready_text."""
        output = os.path.join(self.directory.name, "peer-%d.out" % len(self.peers))
        with open(output, "w") as handle:
            process = subprocess.Popen(args, stdout=handle, stderr=subprocess.STDOUT)
        self.peers.append(process)

        def ready():
            with open(output) as handle:
                return ready_text in handle.read()
        wait_for(ready, "the peer " + os.path.basename(args[1]))
        return process

    def close(self):
        self.panel.close()
        for peer in self.peers:
            stop(peer)
        self.line.close()
        self.directory.cleanup()
