"""boolequ-cli, whose answers the module's must equal, run with texts as the module takes them:
str arguments are passed as their bytes (UTF-8 with surrogate escapes) and output is read
back the same way."""

import os
import subprocess

CLI = os.environ["BOOLEQU_CLI"]


class CliFailure(Exception):
    """boolequ-cli ended with status 1; the exception's text is its message."""


def _command(args):
    return [CLI] + [a.encode("utf-8", "surrogateescape") if isinstance(a, str) else a for a in args]


def _text(output):
    return output.decode("utf-8", "surrogateescape")


def run(*args, preexec_fn=None):
    """The standard output of `boolequ-cli ARGS`; raises CliFailure on a failure."""
    done = subprocess.run(_command(args), capture_output=True, preexec_fn=preexec_fn)
    if done.returncode == 1:
        raise CliFailure(_text(done.stderr).rstrip("\n"))
    assert done.returncode == 0, _text(done.stderr)
    return _text(done.stdout)


def first_lines(count, *args):
    """At most the first `count` lines (without line breaks) of `boolequ-cli ARGS`, which ends
    quietly when the pipe is closed after them."""
    lines = []
    with subprocess.Popen(_command(args), stdout=subprocess.PIPE) as process:
        while len(lines) < count and (line := process.stdout.readline()):
            lines.append(_text(line).removesuffix("\n"))
        process.stdout.close()
        assert process.wait() == 0
    return lines
