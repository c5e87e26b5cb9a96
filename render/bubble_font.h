#pragma once
// Bubble fonts: the stored font record (LOGFONT form) turned into the font that draws, and its
// face name read and written. The stored face stays as the user chose it; drawing uses a family
// installed here in its place when the face is one of the common ones the recordings name.
#include "project/records.h"

#include <QFont>
#include <QString>

namespace tavlo::render {

// Pixel size of a record whose height is 0 ("the default size").
inline constexpr int kDefaultFontPixels = 16;
inline constexpr int kMaxFontPixels = 4000;
// Character set of simplified Chinese: a face name that is not UTF-8 is read as GB18030 then.
inline constexpr std::uint8_t kChineseCharSet = 134;

// The face name: UTF-8 up to the first NUL of the 32-byte field; a name that is not valid UTF-8 is
// GB18030 with character set 134, Latin-1 otherwise.
QString faceNameOf(const project::LogFont& font);
// Writes the name as UTF-8 of at most 31 bytes, cut at a character boundary, the rest zero.
void setFaceName(project::LogFont& font, const QString& name);
// The installed family that draws a stored face; the face itself when no substitute is known.
QString substituteFamily(const QString& face);
// The drawing font: height × scale truncated, then a negative height is the pixel size of the
// characters and a positive one the cell height (ascent + descent) of the family; weight 0 is 400;
// italic kept; underline and strike-out always off (the bubble draws its own underline).
QFont fontFromLogFont(const project::LogFont& font, double scale = 1.0);

} // namespace tavlo::render
