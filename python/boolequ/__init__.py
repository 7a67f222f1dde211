"""Solve Boolean equations: the solver of the boolequ program for Python.

In the texts ``+`` is OR, ``*`` is AND, ``/`` is XOR, ``not(...)`` is NOT, ``0`` and ``1`` are
constants, and any other name is a variable (names are trimmed and a-z upper-cased).

>>> import boolequ
>>> r = boolequ.solve("a+b*c", "b+a*c")
>>> r.names, r.count
(['A', 'B', 'C'], 6)
>>> r.verdict
'The sides agree for 6 of 8 assignments'
>>> list(r.rows())[:2]
[(0, 0, 0), (0, 0, 1)]
>>> next(r.answer_lines()), r.summary()["agree"]
('Answer', 'not(A)*not(B)+A*B+C')

Texts are byte strings: a str is encoded as UTF-8 with "surrogateescape", bytes are taken as
they are, and texts come back as str decoded the same way. Failures raise EngineError (a
ValueError whose ``kind`` names the failure); running out of memory raises MemoryError. Long
work releases the GIL and stops on Ctrl+C with KeyboardInterrupt.
"""

import html as _html
import itertools as _itertools
import os as _os

from ._boolequ import (
    ENGINES,
    SYNTAXES,
    EngineError,
    Explanation,
    Result,
    __version__,
    _from_table,
    compile,
    decide,
    explain,
    rewrite,
    solve,
    solve_for,
)

__all__ = [
    "ENGINES",
    "SYNTAXES",
    "EngineError",
    "Explanation",
    "Result",
    "compile",
    "decide",
    "explain",
    "from_table",
    "rewrite",
    "solve",
    "solve_for",
]


def from_table(table):
    r"""The minimal formulas of a truth table, as `boolequ-cli from-table --summary` prints
    them: a dict with sum_of_products (which types in as a side), product_of_sums and form
    ("minimal" or "irredundant").

    table is CSV text (a header of variable names and a last column of results; rows of 0
    and 1, results 0, 1 or - for free; rows not listed are 0; up to 20 variables) when it
    holds a line break or a comma, else the path of such a file; an os.PathLike is always a
    path. Raises EngineError for a table at fault, naming its line.

    >>> from_table("a,b,f\n0,1,1\n1,0,1\n")["sum_of_products"]
    'not(A)*B+A*not(B)'
    """
    if isinstance(table, _os.PathLike):
        return _from_table(_os.fsencode(table), True)
    separators = (b"\n", b",") if isinstance(table, bytes) else ("\n", ",")
    return _from_table(table, not any(s in table for s in separators))

for _type in (Explanation, Result):
    _type.__module__ = __name__

# The rows of each table and lines of the Answer list that a notebook shows.
_HTML_ROWS = 16


def _html_list(caption, header, lines, width):
    """An HTML table of at most _HTML_ROWS of the lines (each a sequence of cells), a row
    of one vertical ellipsis when there are more."""
    esc = _html.escape
    out = ['<table style="white-space:pre">']
    if caption is not None:
        out.append(f"<caption>{esc(caption)}</caption>")
    if header:
        out.append("<tr>" + "".join(f"<th>{esc(cell)}</th>" for cell in header) + "</tr>")
    lines = iter(lines)
    for cells in _itertools.islice(lines, _HTML_ROWS):
        out.append("<tr>" + "".join(f"<td>{esc(str(cell))}</td>" for cell in cells) + "</tr>")
    if next(lines, None) is not None:
        out.append(f'<tr><td colspan="{width}">\u22ee</td></tr>')
    out.append("</table>")
    return "".join(out)


def _result_html(self):
    """The verdict, the first rows of both truth tables (captioned with their sides' texts)
    and the first lines of the Answer list, for notebooks; the verdict alone of a count that
    has no rows."""
    try:
        width = len(self.header)
    except EngineError:
        return f'<div class="boolequ-result"><p>{_html.escape(self.verdict)}</p></div>'

    answer = self.answer_lines()
    heading = next(answer)
    tables = [
        _html_list(self.left, self.header, self.table("left"), width),
        _html_list(self.right, self.header, self.table("right"), width),
        _html_list(None, [heading], ((line,) for line in answer), 1),
    ]
    return (
        f'<div class="boolequ-result"><p>{_html.escape(self.verdict)}</p>'
        '<div style="display:flex;gap:2em;align-items:flex-start">'
        + "".join(tables)
        + "</div></div>"
    )


Result._repr_html_ = _result_html
