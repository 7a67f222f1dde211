"""One table of requests, each asked of boolequ-cli and of the module: both give the same
text, or fail with the same message. The module's answer is turned into the command line's
text by the few lines of each row, which only format (no solving or counting of their own)."""

import json

import boolequ
import pytest
from cli import CliFailure, run

SYSTEM = "a*b = c\n# a comment\nb + c = a\n"
TABLE = "a,b,c,f\n0,0,1,1\n0,1,0,1\n1,0,0,-\n1,1,1,1\n"


def lines(cells_rows):
    return "".join("\t".join(map(str, cells)) + "\n" for cells in cells_rows)


def json_of(summary):
    """A summary dict as the command line's JSON reads back: the count as a string."""
    return {**summary, "count": str(summary["count"])}


def system_tables(result):
    return lines([result.system_header, *result.table("system")]) + "\n" + \
        "".join(line + "\n" for line in result.answer_lines())


def table_summary(formulas):
    return (f"sum of products: {formulas['sum_of_products']}\n"
            f"product of sums: {formulas['product_of_sums']}\n"
            f"form: {formulas['form']}\n")


# (name, the command line's arguments, the module's text, how to compare: "text" or "json").
# A file argument "@system" or "@table" is written first.
REQUESTS = [
    ("rewrite symbols", ["rewrite", "--", "a|b&!c"],
     lambda: boolequ.rewrite("a|b&!c") + "\n", "text"),
    ("rewrite textbook", ["rewrite", "--", "A'B + AB'"],
     lambda: boolequ.rewrite("A'B + AB'") + "\n", "text"),
    ("rewrite unchanged", ["rewrite", "--", "a+not(b)"],
     lambda: boolequ.rewrite("a+not(b)") + "\n", "text"),
    ("rewrite without a reading", ["rewrite", "--", "a &"],
     lambda: boolequ.rewrite("a &") + "\n", "text"),
    ("from a table file", ["from-table", "--summary", "@table"],
     lambda: table_summary(boolequ.from_table(TABLE)), "text"),
    ("from a table's text", ["from-table", "@table"],
     lambda: boolequ.from_table(TABLE)["sum_of_products"] + "\n", "text"),
    ("summary in LaTeX", ["solve", "--json", "--syntax", "latex", "--", "a+b*c", "b+a*c"],
     lambda: json_of(boolequ.solve("a+b*c", "b+a*c").summary(syntax="latex")), "json"),
    ("summary in C with a condition",
     ["solve", "--json", "--syntax", "c", "--dont-care", "a*b", "--", "a/b+c", "c"],
     lambda: json_of(boolequ.solve("a/b+c", "c").summary(dont_care="a*b", syntax="c")), "json"),
    ("summary cut to its products",
     ["solve", "--json", "--max-products", "1", "--", "a/b/c", "0"],
     lambda: json_of(boolequ.solve("a/b/c", "0").summary(max_products=1)), "json"),
    ("a system's count", ["solve", "--count", "--system", "@system"],
     lambda: f"{boolequ.solve(system=SYSTEM).count}\n", "text"),
    ("a system and one more equation", ["solve", "--tables", "--system", "@system", "--", "a", "1"],
     lambda: system_tables(boolequ.solve("a", "1", system=SYSTEM)), "text"),
    ("a system with a bad line", ["solve", "--system", "@bad"],
     lambda: str(boolequ.solve(system="a = b\nno equation\n").count), "text"),
    ("solve for with a system",
     ["solve-for", "--json", "--unknowns", "x", "--system", "@system", "--", "a*x+b", "c"],
     lambda: boolequ.solve_for("a*x+b", "c", ["x"], system=SYSTEM), "json"),
    ("solve for with an unknown no equation uses",
     ["solve-for", "--json", "--unknowns", "y", "--", "a*x", "b"],
     lambda: boolequ.solve_for("a*x", "b", ["y"]), "json"),
]


def failure_of(call):
    try:
        return None, call()
    except ValueError as failure:  # EngineError and the checks of the arguments
        return str(failure), None


@pytest.mark.parametrize("name,args,module,compare", REQUESTS, ids=[r[0] for r in REQUESTS])
def test_the_command_line_and_the_module_give_the_same_text(name, args, module, compare,
                                                            tmp_path):
    files = {"@system": SYSTEM, "@table": TABLE, "@bad": "a = b\nno equation\n"}
    argv = []
    for arg in args:
        if arg in files:
            path = tmp_path / arg[1:]
            path.write_text(files[arg])
            arg = str(path)
        argv.append(arg)
    try:
        expected_failure, expected = None, run(*argv)
    except CliFailure as failure:
        expected_failure, expected = str(failure), None
    failure, answer = failure_of(module)
    assert failure == expected_failure
    if expected_failure is not None:
        return
    if compare == "json":
        assert answer == json.loads(expected)
    else:
        assert answer == expected


def test_a_table_is_read_from_a_path_as_from_its_text(tmp_path):
    path = tmp_path / "table.csv"
    path.write_text(TABLE)
    assert boolequ.from_table(str(path)) == boolequ.from_table(path) == boolequ.from_table(TABLE)
    with pytest.raises(boolequ.EngineError) as failure:
        boolequ.from_table(str(tmp_path / "missing.csv"))
    with pytest.raises(CliFailure) as cli_failure:
        run("from-table", str(tmp_path / "missing.csv"))
    assert str(failure.value) == str(cli_failure.value)


def test_the_example_of_the_rewrite_prints_the_programs_syntax():
    assert boolequ.rewrite("a|b&!c") == "A+B*not(C)"


def test_the_plain_sentences_follow_the_diagnostics():
    explanation = boolequ.explain("a&b+sin(c)")
    assert len(explanation.sentences) == len(explanation.diagnostics) > 0
    assert all("@" not in sentence for sentence in explanation.sentences)
