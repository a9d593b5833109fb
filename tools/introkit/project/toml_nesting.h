// How deep a TOML text nests, found before the TOML reader sees it: the
// reader descends once per level, so a table named by thousands of dotted
// parts would exhaust its stack. Counted as the reader builds the tables:
// each dotted part of a [table] header or of a key one level, each array
// one more for its elements; strings and comments are passed over.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace introkit::project {

// Deeper than any real intro.toml (which nests two or three levels) and as
// deep as the reader itself lets arrays and inline tables go.
inline constexpr size_t kMaxTomlNesting = 256;

// The line (from 1) where the text first nests deeper than `limit` levels,
// or nullopt when it never does. The text need not be valid TOML: only the
// nesting is looked at.
std::optional<size_t> LineNestingDeeperThan(std::string_view text, size_t limit);

}  // namespace introkit::project
