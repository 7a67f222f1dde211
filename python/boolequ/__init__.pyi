import os
from typing import Any, Iterator, Literal, NotRequired, Sequence, TypedDict

__version__: str
ENGINES: tuple[str, ...]
SYNTAXES: tuple[str, ...]

_Side = Literal["left", "right"]
_Syntax = Literal["program", "latex", "verilog", "vhdl", "c", "python"]
_Engine = Literal["auto", "diagram", "enumerate"]
_Text = str | bytes

class EngineError(ValueError):
    kind: str

class Summary(TypedDict):
    names: list[str]
    count: int
    verdict: str
    dont_care: NotRequired[str]
    agree: str | None
    agree_left_out: NotRequired[Literal["products", "diagram"]]
    agree_products_above: NotRequired[str]
    agree_product_of_sums: str | None
    agree_product_of_sums_left_out: NotRequired[Literal["products", "diagram"]]
    agree_product_of_sums_products_above: NotRequired[str]
    differ: str | None
    differ_left_out: NotRequired[Literal["products", "diagram"]]
    differ_products_above: NotRequired[str]
    form: Literal["minimal", "irredundant"]

class Result:
    @property
    def names(self) -> list[str]: ...
    @property
    def count(self) -> int: ...
    @property
    def verdict(self) -> str: ...
    @property
    def header(self) -> list[str]: ...
    @property
    def system_header(self) -> list[str] | None: ...
    @property
    def left(self) -> str: ...
    @property
    def right(self) -> str: ...
    @property
    def witness(self) -> Decision:
        """The verdict with its first rows, in the dict of decide(): differ_at is the first
        row where the sides differ and agree_at the first where they agree (the first of
        rows()), each checked on both sides, or None. Up to 64 variables."""
    def value(self, side: _Side, row: int) -> bool: ...
    def rows(self) -> Iterator[tuple[int, ...]]: ...
    def table(self, side: _Side | Literal["system"]) -> Iterator[tuple[int, ...]]: ...
    def answer_lines(self) -> Iterator[str]: ...
    def summary(
        self,
        dont_care: _Text | None = None,
        max_products: int = 2000,
        prove: float = 1.0,
        syntax: _Syntax = "program",
    ) -> Summary: ...
    def _repr_html_(self) -> str: ...

class Explanation:
    @property
    def typed(self) -> str: ...
    @property
    def as_read(self) -> str: ...
    @property
    def parsed(self) -> str: ...
    @property
    def differentiated(self) -> str: ...
    @property
    def simplified(self) -> str: ...
    @property
    def tokens(self) -> str: ...
    @property
    def reading(self) -> str: ...
    @property
    def rewrite(self) -> str | None: ...
    @property
    def rewrite_note(self) -> str | None: ...
    @property
    def diagnostics(self) -> list[tuple[Literal["passed_over", "note", "hint"], str]]: ...
    @property
    def sentences(self) -> list[str]: ...

class TableFormulas(TypedDict):
    sum_of_products: str
    product_of_sums: str
    form: Literal["minimal", "irredundant"]

class Decision(TypedDict):
    names: list[str]
    agreement: Literal["every", "never", "some"]
    verdict: str
    differ_at: tuple[int, ...] | None
    agree_at: tuple[int, ...] | None

def compile(text: _Text, decimal_separator: _Text | None = None) -> list[str]: ...
def solve(
    left: _Text | None = None,
    right: _Text | None = None,
    engine: _Engine = "auto",
    decimal_separator: _Text | None = None,
    *,
    system: _Text | None = None,
    rows: bool = True,
) -> Result: ...
def solve_for(
    left: _Text | None,
    right: _Text | None,
    unknowns: Sequence[_Text],
    *,
    system: _Text | None = None,
    engine: _Engine = "auto",
    decimal_separator: _Text | None = None,
) -> dict[str, Any]: ...
def decide(
    left: _Text | None = None,
    right: _Text | None = None,
    *,
    system: _Text | None = None,
    decimal_separator: _Text | None = None,
) -> Decision:
    """Decides left = right (and the equations of `system`) by a satisfiability search, with
    no limit on the variables, as `boolequ-cli solve --verdict` does: names, agreement
    ("every", "never" or "some"), verdict (the sentence), differ_at and agree_at (a row of 0
    and 1 per name where the sides differ or agree, checked on both sides, or None)."""

def explain(text: _Text, decimal_separator: _Text | None = None) -> Explanation: ...
def rewrite(text: _Text, decimal_separator: _Text | None = None) -> str: ...
def from_table(table: _Text | os.PathLike[str] | os.PathLike[bytes]) -> TableFormulas: ...
