"""The module's own behaviour: lazy rows, arguments, texts as bytes, separators on several
threads, the notebook view, and stubs and docstrings that match the module."""

import ast
import contextlib
import doctest
import html
import io
import pathlib
import pydoc
import random as random_module
import sys
import threading
import time

import boolequ
import pytest

PARITY_64 = "/".join(f"a{i}" for i in range(1, 65))


def test_rows_of_a_64_variable_parity_come_lazily():
    result = boolequ.solve(PARITY_64, "0")
    assert result.count == 2**63
    rows = result.rows()
    assert iter(rows) is rows
    assert next(rows) == (0,) * 64
    assert next(rows) == (0,) * 62 + (1, 1)
    assert next(iter(result.rows())) == (0,) * 64  # each call starts again
    table = result.table("left")
    assert next(table) == (0,) * 65
    assert next(table) == (0,) * 63 + (1, 1)
    lines = result.answer_lines()
    assert next(lines) == "Answer"
    assert next(lines) == "".join(f"{name}=0  " for name in result.names)
    assert result.value("left", 2**64 - 1) is False  # 64 ones: even


def test_iterators_end_after_the_last_row():
    result = boolequ.solve("a", "1")
    assert list(result.rows()) == [(1,)]
    assert list(result.table("right")) == [(0, 1), (1, 1)]
    assert list(result.answer_lines()) == ["Answer", "A=1  "]
    rows = result.rows()
    list(rows)
    assert next(rows, None) is None


def test_a_row_past_the_end_is_row_out_of_range():
    result = boolequ.solve("a+b*c", "b+a*c")
    with pytest.raises(boolequ.EngineError) as raised:
        result.value("left", 8)
    assert raised.value.kind == "row_out_of_range"
    assert str(raised.value) == "Row 8 is out of range: there are 8 rows"


def test_a_dont_care_condition_over_another_variable_is_an_engine_error_of_its_kind():
    with pytest.raises(boolequ.EngineError) as raised:
        boolequ.solve("a*b", "c").summary(dont_care="d")
    assert raised.value.kind == "dont_care"


@pytest.mark.parametrize("call", [
    lambda r: r.value("middle", 0),
    lambda r: r.table("Left"),
    lambda r: boolequ.solve("a", "b", engine="fast"),
    lambda r: boolequ.solve("a", "b", decimal_separator=",."),
    lambda r: boolequ.compile("a", decimal_separator=""),
])
def test_arguments_out_of_their_choices_raise_value_error(call):
    result = boolequ.solve("a", "b")
    with pytest.raises(ValueError) as raised:
        call(result)
    assert not isinstance(raised.value, boolequ.EngineError)


def test_texts_may_be_bytes_and_come_back_as_str_with_surrogate_escapes():
    from_bytes = boolequ.solve(b"\xff+b", b"b")
    from_str = boolequ.solve("\udcff+b", "b")
    assert from_bytes.names == from_str.names == ["B", "\udcff"]
    assert from_bytes.left == "\udcff+b"
    assert list(from_bytes.answer_lines()) == list(from_str.answer_lines())
    assert boolequ.compile(b"x\xfe") == ["x\udcfe"]
    with pytest.raises(UnicodeEncodeError):
        boolequ.solve("\ud800", "a")  # a surrogate that stands for no byte


def test_calls_on_several_threads_each_read_numbers_with_their_own_separator():
    failures = []

    def compile_many(number, separator):
        text = "+".join([f"{number}*2"] * 2000)  # long enough for the compiles to overlap
        for _ in range(20):
            try:
                tokens = boolequ.compile(text, decimal_separator=separator)
            except boolequ.EngineError as error:
                tokens = str(error)
            if tokens != ["6000 @N"]:
                failures.append((separator, tokens))

    threads = [threading.Thread(target=compile_many, args=args)
               for args in [("1,5", ","), ("1.5", "."), ("1,5", ","), ("1.5", ".")]]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert failures == []


def test_a_solve_lets_other_threads_run():
    side = "+".join(f"x{i:02d}*x{(i + 1) % 26:02d}" for i in range(26)) * 8
    steps = [0]
    solving = threading.Event()
    finished = threading.Event()

    def count():
        solving.wait()
        while not finished.is_set():
            steps[0] += 1
            time.sleep(0)  # hands the GIL back to a thread that waits for it

    # No thread takes the GIL from another by force, so the counter takes steps during the
    # solve only when the solve gives the GIL up.
    switch_interval = sys.getswitchinterval()
    sys.setswitchinterval(100)
    try:
        counter = threading.Thread(target=count)
        counter.start()
        solving.set()
        before = steps[0]
        boolequ.solve(side, "0", engine="enumerate")
        during = steps[0] - before
        finished.set()
        counter.join()
    finally:
        sys.setswitchinterval(switch_interval)
    assert during > 10


def test_the_notebook_view_shows_the_verdict_tables_and_answer_escaped():
    result = boolequ.solve('"q"+a<b', "a&b")
    view = result._repr_html_()
    assert f"<p>{html.escape(result.verdict)}</p>" in view
    assert f"<caption>{html.escape(result.left)}</caption>" in view
    assert f"<caption>{html.escape(result.right)}</caption>" in view
    assert "<th>&quot;Q&quot;</th>" in view
    assert "<th>Answer</th>" in view
    for line in list(result.answer_lines())[1:]:
        assert f"<td>{html.escape(line)}</td>" in view
    assert "a<b" not in view and '"Q"' not in view


def test_the_notebook_view_of_2_64_rows_shows_the_first_and_an_ellipsis():
    view = boolequ.solve(PARITY_64, "0")._repr_html_()
    assert view.count("\u22ee") == 3
    assert view.count("<tr>") == 3 * (1 + 16 + 1)


STUBS = pathlib.Path(boolequ.__file__).with_name("__init__.pyi")


def test_rows_of_a_count_beyond_64_variables_come_lazily_in_row_order():
    # v001*v002 + v003*v004 + ...: the k-th row is k in base 3, a digit for each pair, 0 as
    # (0, 0), 1 as (0, 1) and 2 as (1, 0).
    pairs = "+".join(f"v{i:03}*v{i + 1:03}" for i in range(1, 200, 2))
    result = boolequ.solve(pairs, "0", rows=False)
    assert result.count == 3**100
    rows = result.rows()
    assert iter(rows) is rows
    digits = {0: (0, 0), 1: (0, 1), 2: (1, 0)}
    for k in range(500):
        expected = sum((digits[k // 3**p % 3] for p in range(99, -1, -1)), ())
        assert next(rows) == expected, k
    assert next(iter(result.rows())) == (0,) * 200  # each call starts again
    lines = result.answer_lines()
    assert next(lines) == "Answer"
    assert next(lines) == "".join(f"V{i:03}=0  " for i in range(1, 201))
    # Sides that never agree: no rows, the heading alone.
    never = boolequ.solve(sum_of_variables(70), f"not({sum_of_variables(70)})", rows=False)
    assert list(never.rows()) == []
    assert list(never.answer_lines()) == ["Answer"]


def sum_of_variables(count):
    return "+".join(f"x{i}" for i in range(count))


def test_tables_of_a_count_beyond_64_variables_raise_that_rows_stop_there():
    pairs = "+".join(f"a{i}*b{i}" for i in range(1, 101))
    result = boolequ.solve(pairs, "0", rows=False)
    asks = [lambda: result.table("left"),
            lambda: result.value("left", 0), lambda: result.header, result.summary]
    for ask in asks:
        with pytest.raises(boolequ.EngineError) as raised:
            ask()
        assert raised.value.kind == "too_many_variables"
        assert str(raised.value) == "Rows are listed up to 64 variables: this solve has 200"
    verdict = f"The sides agree for {3 ** 100:,} of {4 ** 100:,} assignments"
    assert repr(result) == f"<boolequ.Result {', '.join(result.names)}: {verdict}>"
    assert result._repr_html_() == f'<div class="boolequ-result"><p>{verdict}</p></div>'
    # The solve for rows fails before any work, as it always has.
    with pytest.raises(boolequ.EngineError, match=r"^Too many variables: 200 \(at most 64\)$"):
        boolequ.solve(pairs, "0")


def stub_names(body):
    names = {}
    for node in body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names[node.name] = node
        elif isinstance(node, ast.AnnAssign):
            names[node.target.id] = node
        elif isinstance(node, ast.Assign):
            names[node.targets[0].id] = node
    return names


def test_stubs_name_exactly_what_the_module_has():
    assert STUBS.with_name("py.typed").exists()
    stubs = stub_names(ast.parse(STUBS.read_text()).body)
    typing_only = {"Summary", "TableFormulas", "Decision", "_Side", "_Engine", "_Syntax", "_Text"}
    assert set(stubs) - typing_only == set(boolequ.__all__) | {"__version__"}
    for name in ("Result", "Explanation"):
        members = {m for m in dir(getattr(boolequ, name))
                   if not m.startswith("_") or m == "_repr_html_"}
        assert set(stub_names(stubs[name].body)) == members, name
    engines = stubs["_Engine"].value.slice.elts
    assert tuple(engine.value for engine in engines) == boolequ.ENGINES
    summary = stub_names(stubs["Summary"].body)
    # A key of NotRequired[...] is there only when asked for (dont_care with a condition) or
    # for a formula of more products than max_products (KEY_products_above).
    optional = {key for key, node in summary.items()
                if isinstance(node.annotation, ast.Subscript)
                and getattr(node.annotation.value, "id", "") == "NotRequired"}
    above = {key for key in optional if key.endswith(("_products_above", "_left_out"))}
    assert set(boolequ.solve("a", "b").summary()) == set(summary) - optional
    assert set(boolequ.solve("a", "b").summary(dont_care="a")) == set(summary) - above
    assert (set(boolequ.solve("a/b/c", "1").summary(dont_care="a*b*c", max_products=1))
            == set(summary))


def test_formulas_of_more_products_than_asked_for_are_none_with_the_limit():
    parity = "/".join(f"x{i}" for i in range(12))  # 2048 products either way
    r = boolequ.solve(parity, "1")
    named = r.summary()
    assert named["agree"] is None and named["differ"] is None
    assert named["agree_product_of_sums"] is None
    assert named["agree_left_out"] == "products"
    assert named["agree_products_above"] == "2000"
    assert named["count"] == 2048
    whole = r.summary(max_products=0)
    assert whole["agree"].count("+") == 2047
    assert "agree_products_above" not in whole
    # Each limit computes its own overview; the one without a limit is not reused for another.
    assert r.summary(max_products=2048)["agree"] == whole["agree"]
    assert r.summary()["agree"] is None


def test_prove_bounds_the_wait_for_the_proofs_as_on_the_command_line():
    r = boolequ.solve("/".join(f"x{i}" for i in range(10)), "1")
    assert r.summary(prove=0)["form"] == "irredundant"
    # A wait long enough for any machine; the proof itself takes milliseconds.
    assert r.summary(prove=600.5)["form"] == "minimal"
    assert r.summary(prove=0)["form"] == "irredundant"  # not the proven overview kept before
    for wrong in (-1, 3601, float("nan")):
        with pytest.raises(ValueError):
            r.summary(prove=wrong)


def test_every_public_function_method_and_property_has_a_docstring():
    for name in boolequ.__all__:
        thing = getattr(boolequ, name)
        assert thing.__doc__, name
        if isinstance(thing, type) and name != "EngineError":
            for member in dir(thing):
                if not member.startswith("_"):
                    assert getattr(thing, member).__doc__, f"{name}.{member}"
    help_text = pydoc.render_doc(boolequ.solve, renderer=pydoc.plaintext)
    for word in ("left", "right", "engine", "decimal_separator", "EngineError", "Ctrl+C"):
        assert word in help_text


def test_the_examples_of_the_package_docstring_hold():
    assert doctest.testmod(boolequ).failed == 0


README = pathlib.Path(__file__).parents[2] / "README.md"


def test_the_readmes_python_example_prints_what_its_comments_say():
    text = README.read_text()
    example = text[text.index("```python\n") + 10:]
    example = example[:example.index("```")]
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        exec(example, {})
    # Each comment starts with what its line prints; a remark may follow in parentheses or
    # after a colon.
    said = [line.split("# ", 1)[1].split(" (")[0].split(": ")[0]
            for line in example.splitlines() if line.startswith("print(")]
    assert printed.getvalue().splitlines() == said


def _random_side(random, depth):
    """The parts of a random side of a-d, 0, 1, not( ), parentheses and the three operators."""
    pick = 0 if depth <= 0 else random.randrange(4)
    if pick == 0:
        return [random.choice("abcd01A")]
    if pick == 1:
        return ["not", "("] + _random_side(random, depth - 1) + [")"]
    operator = random.choice("+*/")
    inner = _random_side(random, depth - 1) + [operator] + _random_side(random, depth - 1)
    return ["("] + inner + [")"] if pick == 2 else inner


def _joined(random, parts, blanks):
    spaces = ["", " ", "\t", "  ", " \t "] if blanks else [""]
    return "".join(random.choice(spaces) + part for part in parts) + random.choice(spaces)


def _outcome(call):
    try:
        return call()
    except ValueError as failure:  # EngineError, and a condition on a variable no side uses
        return f"error: {failure}"


def test_blanks_between_the_parts_never_change_an_equation():
    random = random_module.Random(2026)
    for _ in range(150):
        left, right = _random_side(random, 3), _random_side(random, 3)
        condition = _random_side(random, 1)
        texts = {}
        for blanks in (False, True):
            l, r = _joined(random, left, blanks), _joined(random, right, blanks)
            dont_care = _joined(random, condition, blanks)

            def solved():
                result = boolequ.solve(l, r)
                return (result.names, list(result.answer_lines()))

            def summary():
                result = boolequ.solve(l, r)
                found = dict(result.summary(dont_care=dont_care))
                found.pop("dont_care", None)  # the condition as typed
                return found

            def solved_for():
                solution = boolequ.solve_for(l, r, ["a"], system=f"{r} = {l}\nb = b")
                return str(solution)

            texts[blanks] = (_outcome(solved), _outcome(summary), _outcome(solved_for))
        assert texts[True] == texts[False], (left, right, condition)
