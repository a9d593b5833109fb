// The starter's example translation: French, whose accented letters the
// starter's font lacks. accents.bdf draws them in the font's own hand, and
// FreeType reads it at build time as it would any font a translator has.
#pragma once

#include <string>

namespace introkit::translate {

// A BDF font of the accented lowercase letters French needs, drawn like the
// starter font's letters on its 9-row cell (7 above the baseline), with a
// Unicode map.
std::string StarterAccentsBdf();

// fr.po: every text of the starter's script in French.
std::string StarterFrenchPo();

// The [translations.fr] table for intro.toml, with its comments.
std::string StarterTranslationsToml();

}  // namespace introkit::translate
