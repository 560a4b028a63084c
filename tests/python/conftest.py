import os
import subprocess

import pytest


class BatchTool:
    """zevlon-run as a script runs it: the result lines and the CSV rows."""

    def __init__(self, path):
        self.path = path

    def run(self, *args):
        return subprocess.run([self.path, *args], capture_output=True, text=True, check=False)

    def result(self, *args):
        """The "key value" lines and the "pass N end_z err" lines as numbers."""
        done = self.run("--passes", *args)
        assert done.returncode == 0, done.stderr
        fields, passes = {}, []
        for line in done.stdout.splitlines():
            words = line.split()
            if words[0] == "pass" and len(words) == 4 and not words[2][0].isalpha():
                passes.append((int(words[1]), float(words[2]), None if words[3] == "-" else float(words[3])))
            elif words[0] == "pass":  # a faulted pass: its message in place of its numbers
                passes.append((int(words[1]), " ".join(words[2:]), None))
            else:
                fields[words[0]] = words[1]
        return fields, tuple(passes)

    def study(self, *args):
        """The reference's end and the true error column of --study's table."""
        done = self.run("--reference", "--study", *args)
        assert done.returncode == 0, done.stderr
        reference, true_errors = {}, []
        for line in done.stdout.splitlines():
            words = line.split("\t") if "\t" in line else line.split()
            if words[0] in ("reference_z", "reference_v"):
                reference[words[0]] = float(words[1])
            elif words[0].isdigit() and len(words) > 8:
                true_errors.append(float(words[8]) if words[8] else None)
        return reference, tuple(true_errors), done.stderr

    def failure(self, *args):
        done = self.run(*args)
        assert done.returncode == 1
        return done.stderr.rstrip("\n")

    def points(self, *args):
        done = self.run("--points", "-", *args)
        assert done.returncode == 0, done.stderr
        lines = done.stdout.splitlines()
        rows = lines[lines.index("t,z,v") + 1:]
        return [tuple(float(x) for x in row.split(",")) for row in rows]


@pytest.fixture(scope="session")
def batch_tool():
    return BatchTool(os.environ.get("ZEVLON_RUN", "zevlon-run"))
