"""The module answers as boolequ-cli does: the same tables and Answer lines, counts, overview,
token lists, readings and failures, for tables of equations."""

import itertools
import json
import os
import resource

import boolequ
import pytest
from cli import CliFailure, first_lines, run


def separator_option(separator):
    return ["--decimal-separator", separator] if separator else []


# (left, right, decimal separator; None: the locale's, as boolequ-cli takes it).
EQUATIONS = [
    ("a+b*c", "b+a*c", None),  # the window's example: 6 of 8
    ("a", "not(a)", None),  # never agree
    ("a/b", "b/a", None),  # always agree
    ("1", "1", None),  # no variables: "(no variables)"
    ("0", "1", None),  # no variables, never
    (" alpha ", "Alpha*beta", None),  # names trimmed and upper-cased
    ("a&b+sin(c)", "c", None),  # passed-over tokens, a note and a hint
    ("diff(a*b;a)", "b", None),  # differentiated
    ("x1*x2+x3", "x3+x2*x1+x10", None),  # names in byte order: X1, X10, X2, X3
    ("a*2,5+b", "b", ","),  # a number with the separator ","
    ("a*2.5+b", "b", "."),
    ("ä+b", "b*ä", None),  # UTF-8 names
    ("\udcff+b", "b", None),  # the byte 0xFF, no UTF-8
    ('"q"+a<b', "a", None),  # quotes and "<"
    ("a|b&!c", "a->c", None),  # other tools' notations, with a rewrite
]
# Up to 8 variables the overview's formulas are always proven minimal; beyond, the proof has a
# time limit, so two runs on a busy machine may write different covers.
EQUATIONS_UP_TO_8_VARIABLES = list(EQUATIONS)
EQUATIONS.append(("/".join(f"a{i}" for i in range(1, 13)), "0", None))  # 2048 of 4096 agree


def tab_separated(result, side):
    lines = [result.header] + [list(map(str, row)) for row in result.table(side)]
    return "".join("\t".join(cells) + "\n" for cells in lines)


@pytest.mark.parametrize("engine", boolequ.ENGINES)
@pytest.mark.parametrize("left,right,separator", EQUATIONS)
def test_tables_and_answer_lines_are_the_command_lines(left, right, separator, engine):
    result = boolequ.solve(left, right, engine=engine, decimal_separator=separator)
    expected = run("solve", "--tables", "--engine", engine, *separator_option(separator), "--",
                   left, right)
    answer = "".join(line + "\n" for line in result.answer_lines())
    assert tab_separated(result, "left") + "\n" + tab_separated(result, "right") + "\n" + answer \
        == expected


@pytest.mark.parametrize("left,right,separator", EQUATIONS)
def test_rows_values_and_count_agree_with_the_tables(left, right, separator):
    result = boolequ.solve(left, right, decimal_separator=separator)
    names = result.names
    agreeing = []
    for row, (lrow, rrow) in enumerate(zip(result.table("left"), result.table("right"))):
        assert lrow[:-1] == rrow[:-1] == tuple((row >> (len(names) - 1 - i)) & 1
                                               for i in range(len(names)))
        assert (result.value("left", row), result.value("right", row)) == (lrow[-1], rrow[-1])
        if lrow[-1] == rrow[-1]:
            agreeing.append(lrow[:-1])
    assert list(result.rows()) == agreeing
    assert result.count == len(agreeing)
    lines = list(result.answer_lines())[1:]
    if names:
        assert lines == ["".join(f"{n}={v}  " for n, v in zip(names, row)) for row in agreeing]
    assert run("solve", "--count", *separator_option(separator), "--", left, right) \
        == f"{result.count}\n"


@pytest.mark.parametrize("left,right,separator", EQUATIONS_UP_TO_8_VARIABLES)
def test_summary_is_the_command_lines_json_with_an_int_count(left, right, separator):
    result = boolequ.solve(left, right, decimal_separator=separator)
    lines = run("solve", "--summary", "--json", *separator_option(separator), "--", left,
                right).splitlines()
    expected = json.loads(lines[-1])
    expected["count"] = int(expected["count"])
    assert result.summary() == expected
    assert result.summary() == expected  # again, from the kept overview
    assert lines[0] == "verdict: " + result.verdict


@pytest.mark.parametrize("left,right,condition", [
    ("a*b", "c", "c"),  # where c holds the sides may do anything
    ("a+b*c", "b+a*c", "a/b"),
    ("a+b*c", "b+a*c", ""),  # an empty condition is none
    ("a*2,5+b", "b", "a*2,5"),  # compiled with the solve's separator
])
def test_summary_with_a_dont_care_condition_is_the_command_lines(left, right, condition):
    separator = "," if "," in left else None
    result = boolequ.solve(left, right, decimal_separator=separator)
    expected = json.loads(run("solve", "--json", "--dont-care", condition,
                              *separator_option(separator), "--", left, right))
    expected["count"] = int(expected["count"])
    assert result.summary(dont_care=condition) == expected
    # The overview without a condition is still the plain one.
    assert "dont_care" not in result.summary()


def test_summary_of_many_variables_from_the_enumeration_is_the_command_lines():
    # 22 variables: the enumeration keeps no diagram, so the summary solves again for one.
    left = "+".join(f"a{i}*b{i}" for i in range(1, 12))
    result = boolequ.solve(left, "0", engine="enumerate")
    expected = json.loads(run("solve", "--json", "--", left, "0"))
    expected["count"] = int(expected["count"])
    assert result.summary() == expected


def test_a_dont_care_condition_over_another_variable_is_a_value_error():
    with pytest.raises(ValueError, match="^The don't-care condition uses D, which neither side "
                                         "uses$"):
        boolequ.solve("a*b", "c").summary(dont_care="d")


@pytest.mark.parametrize("text,separator",
                         [(text, separator) for left, right, separator in EQUATIONS
                          for text in (left, right)])
def test_compile_and_explain_are_the_command_lines(text, separator):
    tokens = run("compile", *separator_option(separator), "--", text)
    assert boolequ.compile(text, decimal_separator=separator) == tokens.splitlines()

    explained = run("explain", *separator_option(separator), "--", text)
    explanation = boolequ.explain(text, decimal_separator=separator)
    assert str(explanation) == explained
    sections = {"parsed": explanation.parsed, "differentiated": explanation.differentiated,
                "simplified": explanation.simplified, "tokens": explanation.tokens}
    if explanation.as_read != explanation.typed:
        typed, without_blanks, explained = explained.split("\n", 2)
        assert typed.startswith("typed: \"") and without_blanks.startswith("read without blanks: ")
    assert "".join(f"{caption}:\n{text}" for caption, text in sections.items()) + \
        f"reading: {explanation.reading}\n" + \
        ("" if explanation.rewrite is None else f"rewrite: {explanation.rewrite}\n") + \
        ("" if explanation.rewrite_note is None else
         f"rewrite reads: {explanation.rewrite_note}\n") + \
        "".join(line + "\n" for _, line in explanation.diagnostics) == explained
    captions = {"passed_over": "passed over: ", "note": "note: ", "hint": "hint: "}
    for kind, line in explanation.diagnostics:
        assert line.startswith(captions[kind])


def parity(count):
    return "/".join(f"a{i}" for i in range(1, count + 1))


# (left, right, the exact count): beyond what a row number holds.
LARGE = [
    (parity(40), "0", 2**39),
    ("*".join(f"a{i}" for i in range(1, 41)), "1", 1),
    (parity(64), "0", 2**63),
    ("+".join(f"a{i}" for i in range(1, 65)), "+".join(f"a{i}" for i in range(64, 0, -1)), 2**64),
]


@pytest.mark.parametrize("left,right,count", LARGE)
def test_counts_and_first_lines_of_40_and_64_variables_are_the_command_lines(left, right, count):
    result = boolequ.solve(left, right)
    assert result.count == count
    assert run("solve", "--count", "--", left, right) == f"{count}\n"
    lines = list(itertools.islice(result.answer_lines(), 4))
    assert lines == first_lines(4, "solve", "--", left, right)


# (left, right) of more than 64 variables: rows=False lists the command line's Answer lines.
BEYOND = [
    ("+".join(f"a{i}*b{i}" for i in range(1, 51)), "0"),
    (parity(100), "1"),
    ("+".join(f"v{i}*v{i - 1}" for i in range(80, 0, -2)), "1"),  # names used from the last
]


@pytest.mark.parametrize("left,right", BEYOND)
def test_answer_lines_beyond_64_variables_are_the_command_lines(left, right):
    result = boolequ.solve(left, right, rows=False)
    lines = list(itertools.islice(result.answer_lines(), 6))
    assert lines == first_lines(6, "solve", "--", left, right)
    for row, line in zip(result.rows(), lines[1:]):
        assert line == "".join(f"{name}={value}  " for name, value in zip(result.names, row))


def sum_of_variables(count, name="v"):
    return "+".join(f"{name}{i}" for i in range(count))


# (call of the module, the same on the command line, the kind of the failure).
FAILURES = [
    pytest.param(lambda: boolequ.solve(sum_of_variables(65), "0"),
                 ["solve", "--tables", sum_of_variables(65), "0"], "too_many_variables",
                 id="65 variables"),
    pytest.param(lambda: boolequ.solve(sum_of_variables(31), "0", engine="enumerate"),
                 ["solve", "--engine", "enumerate", sum_of_variables(31), "0"],
                 "too_many_variables", id="31 variables enumerated"),
    pytest.param(lambda: boolequ.solve("1/0", "a"), ["solve", "1/0", "a"], "division_by_zero",
                 id="division by zero"),
    pytest.param(lambda: boolequ.compile("0/0"), ["compile", "0/0"], "invalid_operation",
                 id="0/0"),
    pytest.param(lambda: boolequ.compile("exp(100000)"), ["compile", "exp(100000)"], "overflow",
                 id="overflow"),
    pytest.param(lambda: boolequ.compile("1.2.3*2", decimal_separator="."),
                 ["compile", "--decimal-separator", ".", "1.2.3*2"], "invalid_float",
                 id="two separators"),
    pytest.param(lambda: boolequ.explain("diff(f_1.5;x)", decimal_separator="."),
                 ["explain", "--decimal-separator", ".", "diff(f_1.5;x)"], "invalid_integer",
                 id="an index that is no integer"),
    pytest.param(lambda: boolequ.explain("diff(a)"), ["explain", "diff(a)"], "list_index",
                 id="diff of one argument"),
]


@pytest.mark.parametrize("call,cli_args,kind", FAILURES)
def test_failures_raise_engine_error_with_the_command_lines_message(call, cli_args, kind):
    with pytest.raises(boolequ.EngineError) as raised:
        call()
    assert raised.value.kind == kind
    assert isinstance(raised.value, ValueError)
    with pytest.raises(CliFailure) as failed:
        run(*cli_args)
    assert str(raised.value) == str(failed.value)


def quadratic_form(variables, terms):
    """The XOR of random products of two variables: a diagram too large in every order."""
    pick = __import__("random").Random(1)
    return "/".join("q{}*q{}".format(*pick.sample(range(1, variables + 1), 2))
                    for _ in range(terms))


def test_a_diagram_too_large_raises_too_complex():
    # Whether the node budget or the time runs out first depends on the machine, so the
    # message is not compared with the command line's.
    with pytest.raises(boolequ.EngineError) as raised:
        boolequ.solve(quadratic_form(64, 400), "0")
    assert raised.value.kind == "too_complex"
    assert str(raised.value).startswith("Too complex to solve over 64 variables: the decision")


def test_a_text_of_too_many_nodes_fails_as_from_a_file(tmp_path):
    text = "a+" * 2_100_000 + "a"
    (tmp_path / "text").write_text(text)
    with pytest.raises(boolequ.EngineError) as raised:
        boolequ.compile(text)
    assert raised.value.kind == "too_many_nodes"
    with pytest.raises(CliFailure) as failed:
        run("compile", "--from-file", str(tmp_path / "text"))
    assert str(raised.value) == str(failed.value)


def test_running_out_of_memory_raises_memory_error_with_the_command_lines_message():
    if os.environ.get("BOOLEQU_SANITIZE"):
        pytest.skip("the sanitizers' runtime needs an unlimited address space")
    if resource.getrlimit(resource.RLIMIT_AS)[0] != resource.RLIM_INFINITY:
        pytest.skip("the address space is limited already")
    # 2^30 rows need two tables of 128 MiB each: boolequ-cli gets 150 MiB, this process
    # 100 MiB more than it has.
    side = sum_of_variables(30)

    def limit_address_space(size):
        resource.setrlimit(resource.RLIMIT_AS, (size, resource.RLIM_INFINITY))

    with open("/proc/self/status") as status:
        size = next(int(line.split()[1]) << 10 for line in status if line.startswith("VmSize:"))
    with pytest.raises(CliFailure) as failed:
        run("solve", "--engine", "enumerate", side, "0",
            preexec_fn=lambda: limit_address_space(150 << 20))
    limit_address_space(size + (100 << 20))
    try:
        with pytest.raises(MemoryError) as raised:
            boolequ.solve(side, "0", engine="enumerate")
    finally:
        resource.setrlimit(resource.RLIMIT_AS, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
    assert str(raised.value) == str(failed.value) == "Out of memory"


PARITY_100 = "/".join(f"a{i}" for i in range(1, 101))


@pytest.mark.parametrize("left,right,separator", EQUATIONS + [
    (PARITY_100, PARITY_100.replace("/a50/", "/"), None),  # 100 variables: differs where A50 is 1
    (PARITY_100, f"({PARITY_100})*1", None),  # 100 variables, always
])
def test_decide_is_solve_verdict(left, right, separator):
    decided = boolequ.decide(left, right, decimal_separator=separator)
    expected = run("solve", "--verdict", *separator_option(separator), "--", left, right)

    def answer_line(row):
        if not decided["names"]:
            return "(no variables)"
        return "".join(f"{name}={value}  " for name, value in zip(decided["names"], row))

    lines = [decided["verdict"]]
    if decided["differ_at"] is not None:
        lines.append("They differ at: " + answer_line(decided["differ_at"]))
    if decided["agree_at"] is not None:
        lines.append("They agree at: " + answer_line(decided["agree_at"]))
    assert "".join(line + "\n" for line in lines) == expected
    agreement = {"every": (False, True), "never": (True, False), "some": (True, True)}
    assert (decided["differ_at"] is not None, decided["agree_at"] is not None) \
        == agreement[decided["agreement"]]
    if len(decided["names"]) <= 12:
        # The enumeration's count says the same.
        count = boolequ.solve(left, right, decimal_separator=separator).count
        rows = 2 ** len(decided["names"])
        assert decided["agreement"] == ("every" if count == rows else "never" if count == 0
                                        else "some")
    if right == PARITY_100.replace("/a50/", "/"):
        k = decided["names"].index("A50")
        assert decided["differ_at"][k] == 1 and decided["agree_at"][k] == 0


def test_decide_takes_a_system_and_fails_as_the_command_line_does():
    decided = boolequ.decide("a", "b", system="a*b = 1\n")
    assert decided["agreement"] == "some"
    assert decided["agree_at"] == (1, 1)
    assert boolequ.decide(system="a = not(a)\n")["agreement"] == "never"
    with pytest.raises(boolequ.EngineError) as failure:
        boolequ.decide(system="a = b = c\n")
    assert failure.value.kind == "equation_line"


def pairs(count):
    """a1*b1+...+aN*bN: independent pairs, 0 in 3**N of the 4**N rows."""
    return "+".join(f"a{i}*b{i}" for i in range(1, count + 1))


def row_number(row):
    return int("".join(map(str, row)) or "0", 2)


@pytest.mark.parametrize("engine", boolequ.ENGINES)
@pytest.mark.parametrize("left,right,separator", [
    *EQUATIONS,
    (pairs(32), "0", None),  # 64 variables: the first differing row is near the end
    (pairs(32), "1", None),  # 64 variables: row 0 differs
])
def test_witness_is_decide_with_the_first_rows(left, right, separator, engine):
    if engine == "enumerate" and left.startswith("a1*b1+"):
        pytest.skip("2^64 rows are not enumerated")
    result = boolequ.solve(left, right, decimal_separator=separator, engine=engine)
    witness = result.witness
    decided = boolequ.decide(left, right, decimal_separator=separator)
    assert {key: witness[key] for key in ("names", "agreement", "verdict")} \
        == {key: decided[key] for key in ("names", "agreement", "verdict")}
    assert (witness["differ_at"] is None, witness["agree_at"] is None) \
        == (decided["differ_at"] is None, decided["agree_at"] is None)
    rows = iter(result.rows())
    if witness["agree_at"] is not None:
        assert witness["agree_at"] == next(rows)
    if witness["differ_at"] is not None:
        first = row_number(witness["differ_at"])
        assert result.value("left", first) != result.value("right", first)
        # Every row before it agrees: they are the first of the agreeing rows.
        before = list(itertools.islice(result.rows(), min(first, 4096)))
        assert [row_number(row) for row in before] == list(range(len(before)))


# (left, right, variables, count) beyond the 64 variables that rows are listed up to.
COUNTS_BEYOND_ROWS = [
    *((pairs(n), "0", 2 * n, 3 ** n) for n in (33, 50, 100)),
    *((pairs(n), "1", 2 * n, 4 ** n - 3 ** n) for n in (33, 50, 100)),
    ("/".join(f"x{i}" for i in range(1000)), "1", 1000, 2 ** 999),  # parity
    (sum_of_variables(129), "1", 129, 2 ** 129 - 1),  # passes 2**128
]


@pytest.mark.parametrize("left,right,variables,count", COUNTS_BEYOND_ROWS,
                         ids=lambda value: str(value)[:12])
def test_counts_beyond_64_variables_are_exact_and_the_command_lines(left, right, variables, count):
    result = boolequ.solve(left, right, rows=False)
    assert len(result.names) == variables
    assert result.count == count
    assert result.verdict == f"The sides agree for {count:,} of {2 ** variables:,} assignments"
    assert run("solve", "--count", "--", left, right) == f"{count}\n"


def test_a_count_up_to_64_variables_keeps_its_rows():
    counted = boolequ.solve(pairs(32), "0", rows=False)
    solved = boolequ.solve(pairs(32), "0")
    assert counted.count == solved.count == 3 ** 32
    assert list(itertools.islice(counted.rows(), 3)) == list(itertools.islice(solved.rows(), 3))
