"""solve_for answers as `boolequ-cli solve-for --json` does, for single equations and systems,
and fails with the engine's kinds."""

import json
import os
import tempfile

import boolequ
import pytest
from cli import CliFailure, run

# (left, right, unknowns, further equations or None)
CASES = [
    ("a*x+b", "c", ["x"], None),  # the worked example
    ("x", "not(x)", ["x"], None),  # never solvable
    ("x", "a/b", ["x", "y"], "x*y = c\n# a comment\n"),  # a system
    ("x+y", "1", ["y", "x"], None),  # the elimination order of the list
    ("x*t1", "a", ["x"], None),  # a variable named T1: the parameter is TT1
]


@pytest.mark.parametrize("left,right,unknowns,system", CASES)
def test_solve_for_equals_the_command_line(left, right, unknowns, system):
    args = ["solve-for", "--json", "--unknowns", ",".join(unknowns)]
    with tempfile.TemporaryDirectory() as folder:
        if system is not None:
            path = os.path.join(folder, "system")
            with open(path, "w", encoding="utf-8") as file:
                file.write(system)
            args += ["--system", path]
        expected = json.loads(run(*args, "--", left, right))
    assert boolequ.solve_for(left, right, unknowns, system=system) == expected


def test_the_worked_example():
    answer = boolequ.solve_for("a*x+b", "c", ["x"])
    assert answer["bounds"] == [
        {"unknown": "X", "lower": "not(B)*C", "upper": "not(A)+C", "determined": False}
    ]
    assert answer["parameters"] == ["T1"]
    assert answer["check"] == "identity"


def test_failures_have_their_kinds():
    with pytest.raises(boolequ.EngineError) as raised:
        boolequ.solve_for("a*x", "b", ["q"])
    assert raised.value.kind == "unknown_not_used"
    assert str(raised.value) == "The unknown Q occurs in no equation"
    with pytest.raises(boolequ.EngineError) as raised:
        boolequ.solve_for("a*x", "b", ["x"], system="a = b\nc")
    assert raised.value.kind == "equation_line"
    with pytest.raises(CliFailure):
        run("solve-for", "--unknowns", "q", "a*x", "b")
