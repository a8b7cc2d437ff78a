#!/usr/bin/env python3
"""Runs a test suite so that nothing it starts outlives it.

    python3 tools/suite-guard.py COMMAND [ARGS...]

The guard is a child subreaper: every process the suite starts stays below it,
even one whose parent ended or that made itself a daemon, and only those (other
suites running beside it on the machine are not its concern). Once the suite
has ended, whatever of it is still running after a moment is named, ended, and
fails the suite. A suite's runner puts itself under it on its first line:

    [ "${SUITE_GUARD:-}" = "$PPID" ] || exec python3 "$root/tools/suite-guard.py" bash "$0" "$@"
"""
import ctypes
import os
import signal
import sys
import time

PR_SET_CHILD_SUBREAPER = 36
# Helpers of a program just ended (the web view's) take a moment to go.
GRACE = float(os.environ.get("SUITE_GUARD_GRACE", "5"))


def reap():
    """Waits for the ended children (orphans of the suite come to the guard)."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def descendants(root):
    """The live processes below ROOT: {pid: name}."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        # "pid (comm) state ppid ...": comm may hold spaces and parentheses.
        state, ppid = stat[stat.rindex(")") + 2 :].split()[:2]
        if state not in "ZX":
            children.setdefault(int(ppid), []).append(int(entry))
    found, todo = {}, [root]
    while todo:
        for pid in children.get(todo.pop(), []):
            found[pid] = name(pid)
            todo.append(pid)
    return found


def name(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            text = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
        if not text:
            with open(f"/proc/{pid}/comm") as f:
                text = f.read().strip()
    except OSError:
        return "?"
    return text if len(text) <= 160 else text[:157] + "..."


def settle(seconds):
    """Reaps until nothing of the suite runs or SECONDS have passed; answers what still runs."""
    deadline = time.monotonic() + seconds
    while True:
        reap()
        left = descendants(os.getpid())
        if not left or time.monotonic() >= deadline:
            return left
        time.sleep(0.1)


def end(pids, sig):
    for pid in pids:
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            pass


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: suite-guard.py COMMAND [ARGS...]")
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        sys.exit(f"suite-guard: cannot become a subreaper: {os.strerror(ctypes.get_errno())}")
    command = sys.argv[1:]
    what = " ".join(command[:2] if command[0] == "bash" else command)
    os.environ["SUITE_GUARD"] = str(os.getpid())
    suite = os.fork()
    if suite == 0:
        try:
            os.execvp(command[0], command)
        except OSError as error:
            print(f"suite-guard: {command[0]}: {error.strerror}", file=sys.stderr)
            os._exit(127)
    # A stop asked of the guard is the suite's; Ctrl-C reaches the suite by itself.
    for sig in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, lambda s, _: end([suite], s))
    signal.signal(signal.SIGINT, signal.SIG_IGN)

    while True:
        pid, status = os.wait()
        if pid == suite:
            break
    code = os.waitstatus_to_exitcode(status)
    code = code if code >= 0 else 128 - code

    left = settle(GRACE)
    if not left:
        sys.exit(code)
    print(f"{what}: left running, now ended:", file=sys.stderr)
    for pid, text in sorted(left.items()):
        print(f"  {pid} {text}", file=sys.stderr)
    end(left, signal.SIGTERM)
    end(settle(3), signal.SIGKILL)
    settle(3)
    sys.exit(code or 1)


if __name__ == "__main__":
    main()
