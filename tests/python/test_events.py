"""refine(events=True) gives the accepted pass's events as zevlon-run --events prints them."""
import math

import pytest

import zevlon
from test_results import options


@pytest.mark.parametrize("keywords, levels", [
    ({}, []),
    ({"method": "rk4", "tolerance": "1e-6"}, [1, 0.5]),
])
def test_events_are_the_batch_tools(batch_tool, keywords, levels):
    done = batch_tool.run("--events", *options(keywords), *[a for z in levels for a in ("--level", str(z))])
    assert done.returncode == 0, done.stderr
    lines = [line.split() for line in done.stdout.splitlines() if line.startswith("event ")]
    events = zevlon.refine(events=True, levels=levels, **keywords).events
    assert list(events["kind"]) == [words[1] for words in lines]
    for name, column in (("t", 2), ("z", 3), ("v", 4)):
        assert list(events[name]) == [float(words[column]) for words in lines]
    turning = events["kind"] == "apex"
    assert all(math.isnan(level) for level in events["level"][turning])


def test_with_the_reference_each_event_has_its_true_time():
    events = zevlon.refine(events=True, reference=True, method="rk4", tolerance="1e-6").events
    assert events["kind"][0] == "apex" and events["reference_t"][0] == 1.4182091798055132
    assert list(events["true_t_errors"]) == list(events["t"] - events["reference_t"])
    assert abs(events["true_t_errors"][0]) < 1e-6


def test_without_events_there_are_none_and_levels_alone_are_refused():
    assert zevlon.refine().events is None
    with pytest.raises(ValueError, match="levels needs events=True"):
        zevlon.refine(levels=[1])
