/*
 * Parses SWF bytes into the swf types. readSwf checks the signature, inflates a 'C' file or checks
 * a plain file's declared length, then reads the header and tags until End. SwfReader is a bounded
 * cursor over borrowed bytes with a sticky failure flag: a read past the end sets it and yields
 * zeros, so parsers read on and test failure once. Bit fields are read most significant bit first,
 * and every byte read drops leftover bits. Each tag body and long action body is read through a
 * sub-reader cut to its declared length. expectConsumed then fails the outer reader unless that
 * body was used exactly.
 */
#include "swf/read.h"

#include "core/little_endian.h"

#include <zlib.h>

namespace tavlo::swf {

bool SwfReader::need(size_t n) {
    // Once failed, every later read fails. The test is written as size_ - pos_ < n so that a huge
    // n cannot overflow pos_ + n.
    if (failed_ || size_ - pos_ < n) {
        failed_ = true;
        return false;
    }
    return true;
}

uint8_t SwfReader::readU8() {
    // Byte reads restart at a byte boundary, dropping any bits left from a partly read byte.
    bitsLeft_ = 0;
    if (!need(1)) return 0;
    return data_[pos_++];
}

uint16_t SwfReader::readU16() {
    uint16_t lo = readU8();
    // lo is read in its own statement, so the byte order is fixed: 0x34 0x12 gives 0x1234.
    return uint16_t(lo | readU8() << 8);
}

uint32_t SwfReader::readU32() {
    uint32_t lo = readU16();
    return lo | uint32_t(readU16()) << 16;
}

uint32_t SwfReader::readBits(int n) {
    // v is 64 bits wide, so a 32-bit field shifts without overflow. Reading 3 bits from 0xA0 gives
    // 0b101 = 5. On failure the partial value is dropped and 0 is returned.
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) {
        if (bitsLeft_ == 0) {
            if (!need(1)) return 0;
            bitByte_ = data_[pos_++];
            bitsLeft_ = 8;
        }
        --bitsLeft_;
        v = v << 1 | ((bitByte_ >> bitsLeft_) & 1);
    }
    return uint32_t(v);
}

int32_t SwfReader::readSignedBits(int n) {
    if (n == 0) return 0;
    uint32_t v = readBits(n);
    // Sign-extends from the field's top bit: for n = 5, 0b11110 (30) becomes -2. A 32-bit field is
    // already full width.
    if (n < 32 && (v >> (n - 1)) & 1) v |= ~0u << n;
    return int32_t(v);
}

std::string SwfReader::readString() {
    bitsLeft_ = 0;
    std::string s;
    // The zero byte ends the string and is not kept. With no zero byte the reader fails and
    // returns what it collected.
    while (!failed_) {
        if (!need(1)) break;
        char c = char(data_[pos_++]);
        if (c == 0) return s;
        s.push_back(c);
    }
    return s;
}

std::vector<uint8_t> SwfReader::readBytes(size_t n) {
    bitsLeft_ = 0;
    if (!need(n)) return {};
    std::vector<uint8_t> v(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return v;
}

// The sub-reader shares data_ and sees only the next n bytes, which this reader skips. If they are
// short, it returns an empty reader that has already failed, so every read from it gives zero.
SwfReader SwfReader::sub(size_t n) {
    bitsLeft_ = 0;
    if (!need(n)) {
        SwfReader empty(data_, 0);
        empty.fail();
        return empty;
    }
    SwfReader r(data_ + pos_, n);
    pos_ += n;
    return r;
}

Rgb readRgb(SwfReader& r) {
    Rgb c;
    c.r = r.readU8();
    c.g = r.readU8();
    c.b = r.readU8();
    return c;
}

Rgba readRgba(SwfReader& r) {
    Rgba c;
    c.r = r.readU8();
    c.g = r.readU8();
    c.b = r.readU8();
    c.a = r.readU8();
    return c;
}

Rect readRect(SwfReader& r) {
    Rect rect;
    // One 5-bit width applies to all four coordinates, and alignBits then returns to a byte
    // boundary.
    int n = int(r.readBits(5));
    rect.xMin = Twips(r.readSignedBits(n));
    rect.xMax = Twips(r.readSignedBits(n));
    rect.yMin = Twips(r.readSignedBits(n));
    rect.yMax = Twips(r.readSignedBits(n));
    r.alignBits();
    return rect;
}

namespace {

std::array<int32_t, 2> readBitPair(SwfReader& r) {
    int n = int(r.readBits(5));
    int32_t a = r.readSignedBits(n);
    return {a, r.readSignedBits(n)};
}

} // namespace

Matrix readMatrix(SwfReader& r) {
    Matrix m;
    // Scale and rotate appear only when their flag bit is 1. The translation pair is always
    // present; a width of 0 makes both values 0.
    if (r.readBits(1)) {
        auto p = readBitPair(r);
        m.scale = std::array<Fixed16, 2>{Fixed16{p[0]}, Fixed16{p[1]}};
    }
    if (r.readBits(1)) {
        auto p = readBitPair(r);
        m.rotate = std::array<Fixed16, 2>{Fixed16{p[0]}, Fixed16{p[1]}};
    }
    auto t = readBitPair(r);
    m.translateX = Twips(t[0]);
    m.translateY = Twips(t[1]);
    r.alignBits();
    return m;
}

ColorTransform readColorTransform(SwfReader& r) {
    ColorTransform c;
    // The add flag comes before the mult flag, but the mult values are stored before the add
    // values.
    c.hasAdd = r.readBits(1);
    c.hasMult = r.readBits(1);
    int n = int(r.readBits(4));
    if (c.hasMult)
        for (int16_t& v : c.mult) v = int16_t(r.readSignedBits(n));
    if (c.hasAdd)
        for (int16_t& v : c.add) v = int16_t(r.readSignedBits(n));
    r.alignBits();
    return c;
}

FillStyle readFillStyle(SwfReader& r) {
    FillStyle f;
    uint8_t type = r.readU8();
    f.type = FillType(type);
    switch (type) {
    case 0x00:
        f.color = readRgba(r);
        break;
    case 0x10:
    case 0x12: {
        f.matrix = readMatrix(r);
        // Only the low four bits give the gradient count; the upper bits are dropped.
        int count = r.readU8() & 0x0F;
        // The loop stops on failure, so a bad count cannot keep pushing empty records.
        for (int i = 0; i < count && !r.failed(); ++i) {
            GradientRecord g;
            g.ratio = r.readU8();
            g.color = readRgba(r);
            f.gradient.push_back(g);
        }
        break;
    }
    case 0x40:
    case 0x41:
        f.bitmapId = r.readU16();
        f.matrix = readMatrix(r);
        break;
    // Any other fill type fails the reader, since its layout is not known here.
    default:
        r.fail();
    }
    return f;
}

LineStyle readLineStyle(SwfReader& r) {
    LineStyle l;
    l.width = r.readU16();
    l.color = readRgba(r);
    return l;
}

namespace {

size_t readStyleCount(SwfReader& r) {
    size_t n = r.readU8();
    // 0xFF escapes to a 16-bit count: 0xFF 0x2C 0x01 gives 300.
    if (n == 0xFF) n = r.readU16();
    return n;
}

} // namespace

Shape readShape(SwfReader& r) {
    Shape shape;
    size_t fills = readStyleCount(r);
    for (size_t i = 0; i < fills && !r.failed(); ++i) shape.fills.push_back(readFillStyle(r));
    size_t lines = readStyleCount(r);
    for (size_t i = 0; i < lines && !r.failed(); ++i) shape.lines.push_back(readLineStyle(r));
    // These widths size the style indexes in later style-change records.
    int fillBits = int(r.readBits(4));
    int lineBits = int(r.readBits(4));
    while (!r.failed()) {
        // A first bit of 0 starts a style change or the end record. A 1 is followed by a second
        // bit: 1 for a straight edge, 0 for a curve.
        if (r.readBits(1) == 0) {
            uint32_t flags = r.readBits(5);
            if (flags == 0) break; // end record
            if (flags & 0x10) {    // new styles: Tavlo never writes them
                r.fail();
                break;
            }
            StyleChange c;
            // Flag bits: 0x01 move, 0x02 fill style 0, 0x04 fill style 1, 0x08 line style.
            if (flags & 0x01) {
                auto p = readBitPair(r);
                c.moveTo = std::array<Twips, 2>{Twips(p[0]), Twips(p[1])};
            }
            if (flags & 0x02) c.fillStyle0 = r.readBits(fillBits);
            if (flags & 0x04) c.fillStyle1 = r.readBits(fillBits);
            if (flags & 0x08) c.lineStyle = r.readBits(lineBits);
            shape.records.push_back(c);
        } else if (r.readBits(1) == 1) {
            // Widths are stored minus 2, so a 4-bit value of 3 means 5 bits per delta.
            int n = int(r.readBits(4)) + 2;
            StraightEdge e;
            // When set, both deltas follow. Otherwise a second bit chooses a vertical edge (dy
            // only) or a horizontal one (dx only).
            if (r.readBits(1)) {
                e.dx = Twips(r.readSignedBits(n));
                e.dy = Twips(r.readSignedBits(n));
            } else if (r.readBits(1)) {
                e.dy = Twips(r.readSignedBits(n));
            } else {
                e.dx = Twips(r.readSignedBits(n));
            }
            shape.records.push_back(e);
        } else {
            int n = int(r.readBits(4)) + 2;
            CurvedEdge e;
            e.controlDx = Twips(r.readSignedBits(n));
            e.controlDy = Twips(r.readSignedBits(n));
            e.anchorDx = Twips(r.readSignedBits(n));
            e.anchorDy = Twips(r.readSignedBits(n));
            shape.records.push_back(e);
        }
    }
    r.alignBits();
    return shape;
}

namespace {

PushValue readPushValue(SwfReader& r) {
    uint8_t type = r.readU8();
    switch (type) {
    case 0:
        return PushString{r.readString()};
    case 1:
        // The float is kept as its raw 32 bits, not converted.
        return PushFloat{r.readU32()};
    case 6: {
        uint64_t hi = r.readU32();
        // The first 32-bit word becomes the upper half of the stored 64 bits.
        return PushDouble{hi << 32 | r.readU32()};
    }
    case 7:
        return PushInteger{r.readU32()};
    default:
        r.fail();
        return PushInteger{};
    }
}

// Fails the reader when a body was not read to its end: a writer and a reader that disagree on a
// layout show up here rather than as silently shifted fields.
void expectConsumed(SwfReader& body, SwfReader& outer) {
    // Leftover bytes count as failure as much as an overrun does.
    if (body.failed() || body.remaining() != 0) outer.fail();
}

} // namespace

Action readAction(SwfReader& r) {
    uint8_t code = r.readU8();
    // Codes below 0x80 have no length field and no body.
    if (code < 0x80) return ActionCode{code};
    uint16_t length = r.readU16();
    // If the declared length overruns r, both r and d fail, and so does everything read from d.
    SwfReader d = r.sub(length);
    Action a;
    switch (code) {
    case 0x81:
        a = ActionGotoFrame{d.readU16()};
        break;
    case 0x8B:
        a = ActionSetTarget{d.readString()};
        break;
    case 0x96: {
        ActionPush p;
        while (d.remaining() > 0 && !d.failed()) p.values.push_back(readPushValue(d));
        a = p;
        break;
    }
    case 0x99:
        a = ActionJump{int16_t(d.readU16())};
        break;
    case 0x9A:
        a = ActionGetUrl2{d.readU8()};
        break;
    case 0x9D:
        a = ActionIf{int16_t(d.readU16())};
        break;
    case 0x9F:
        a = ActionGotoFrame2{(d.readU8() & 1) != 0};
        break;
    default:
        // Unknown actions keep their raw body, which readBytes uses up, so no consumption check is
        // needed.
        return ActionUnknown{code, d.readBytes(length)};
    }
    expectConsumed(d, r);
    return a;
}

std::vector<Action> readActions(SwfReader& r) {
    std::vector<Action> actions;
    while (!r.failed()) {
        // If the data ends before a zero byte, need fails r, so an unterminated list fails the
        // caller's reader.
        if (!r.need(1)) break;
        // Reading from a copy peeks without advancing r. A zero byte ends the list and is then
        // consumed.
        SwfReader peek = r;
        if (peek.readU8() == 0) {
            r.readU8();
            break;
        }
        actions.push_back(readAction(r));
    }
    return actions;
}

namespace {

void readPlaceFields(SwfReader& r, PlaceObject2& p, uint8_t flags) {
    if (flags & 0x02) p.characterId = r.readU16();
    if (flags & 0x04) p.matrix = readMatrix(r);
    if (flags & 0x08) p.colorTransform = readColorTransform(r);
    if (flags & 0x10) p.ratio = r.readU16();
    if (flags & 0x20) p.name = r.readString();
    if (flags & 0x40) p.clipDepth = r.readU16();
    // Bit 0x80 flags clip actions, which are rejected.
    if (flags & 0x80) r.fail(); // clip actions: never written
}

ButtonRecord readButtonRecord(SwfReader& r, uint8_t flags) {
    ButtonRecord b;
    b.hitTest = flags & 0x08;
    b.down = flags & 0x04;
    b.over = flags & 0x02;
    b.up = flags & 0x01;
    b.characterId = r.readU16();
    b.depth = r.readU16();
    b.matrix = readMatrix(r);
    b.colorTransform = readColorTransform(r);
    return b;
}

void readSoundFormatByte(SwfReader& r, SoundFormat& f, uint8_t& rate, bool& is16, bool& stereo) {
    f = SoundFormat(r.readBits(4));
    rate = uint8_t(r.readBits(2));
    is16 = r.readBits(1);
    stereo = r.readBits(1);
}

Payload readPayload(SwfReader& r) {
    return Payload{r.readBytes(r.remaining())};
}

// Every case reads from the tag's own body b, and readTag then requires the whole body to be used.
// Unknown codes keep their raw bytes.
Tag readBody(uint16_t code, SwfReader& b) {
    switch (TagCode(code)) {
    case TagCode::End:
        return End{};
    case TagCode::ShowFrame:
        return ShowFrame{};
    case TagCode::PlaceObject2: {
        PlaceObject2 p;
        uint8_t flags = b.readU8();
        p.move = flags & 0x01;
        p.depth = b.readU16();
        readPlaceFields(b, p, flags);
        return p;
    }
    case TagCode::PlaceObject3: {
        PlaceObject3 p;
        uint8_t flags = b.readU8();
        uint8_t flags2 = b.readU8();
        p.base.move = flags & 0x01;
        p.base.depth = b.readU16();
        if (flags2 & 0x19) b.fail(); // filters, class names, images: never written
        readPlaceFields(b, p.base, flags);
        if (flags2 & 0x02) p.blendMode = b.readU8();
        if (flags2 & 0x04) p.bitmapCache = b.readU8();
        return p;
    }
    case TagCode::RemoveObject: {
        RemoveObject r;
        r.characterId = b.readU16();
        r.depth = b.readU16();
        return r;
    }
    case TagCode::SetBackgroundColor:
        return SetBackgroundColor{readRgb(b)};
    case TagCode::DoAction:
        return DoAction{readActions(b)};
    case TagCode::FileAttributes:
        return FileAttributes{b.readU32()};
    case TagCode::Metadata:
        return Metadata{b.readString()};
    case TagCode::DefineShape3: {
        DefineShape3 d;
        d.id = b.readU16();
        d.bounds = readRect(b);
        d.shape = readShape(b);
        return d;
    }
    case TagCode::DefineBitsJpeg2: {
        DefineBitsJpeg2 d;
        d.id = b.readU16();
        d.data = readPayload(b);
        return d;
    }
    case TagCode::DefineBitsJpeg3: {
        DefineBitsJpeg3 d;
        d.id = b.readU16();
        // A 32-bit count gives the JPEG bytes, and the rest of the body is alpha data.
        d.jpeg.bytes = b.readBytes(b.readU32());
        d.alpha = readPayload(b);
        return d;
    }
    case TagCode::DefineBitsLossless:
    case TagCode::DefineBitsLossless2: {
        DefineBitsLossless d;
        d.alpha = TagCode(code) == TagCode::DefineBitsLossless2;
        d.id = b.readU16();
        d.format = b.readU8();
        d.width = b.readU16();
        d.height = b.readU16();
        // The colour table size byte is present only for format 3.
        if (d.format == 3) d.colorTableSize = b.readU8();
        d.data = readPayload(b);
        return d;
    }
    case TagCode::DefineButton2: {
        DefineButton2 d;
        d.id = b.readU16();
        d.trackAsMenu = b.readU8() & 1;
        // The offset counts from the start of this 16-bit field: one record of n bytes plus the
        // zero end byte gives n + 1 + 2.
        uint16_t actionOffset = b.readU16();
        size_t recordsStart = b.position();
        while (!b.failed()) {
            uint8_t flags = b.readU8();
            if (flags == 0) break;
            d.records.push_back(readButtonRecord(b, flags));
        }
        if (actionOffset != 0) {
            if (b.position() - recordsStart + 2 != actionOffset) b.fail();
            while (!b.failed()) {
                // Each block's size includes its own size and conditions fields, hence the - 4. A
                // size of 0 marks the last block, whose actions run to their zero terminator in b.
                uint16_t size = b.readU16();
                ButtonCondAction c;
                c.conditions = b.readU16();
                if (size != 0) {
                    if (size < 4) {
                        b.fail();
                        break;
                    }
                    SwfReader actions = b.sub(size - 4);
                    c.actions = readActions(actions);
                    expectConsumed(actions, b);
                } else {
                    c.actions = readActions(b);
                }
                d.conditions.push_back(std::move(c));
                if (size == 0) break;
            }
        }
        return d;
    }
    case TagCode::DefineEditText: {
        DefineEditText d;
        d.id = b.readU16();
        d.bounds = readRect(b);
        // Sixteen flag bits in a fixed order, most significant first, so the order of these reads
        // must not change.
        bool hasText = b.readBits(1);
        d.wordWrap = b.readBits(1);
        d.multiline = b.readBits(1);
        d.password = b.readBits(1);
        d.readOnly = b.readBits(1);
        bool hasColor = b.readBits(1);
        bool hasMaxLength = b.readBits(1);
        bool hasFont = b.readBits(1);
        bool hasFontClass = b.readBits(1);
        d.autoSize = b.readBits(1);
        bool hasLayout = b.readBits(1);
        d.noSelect = b.readBits(1);
        d.border = b.readBits(1);
        d.wasStatic = b.readBits(1);
        d.html = b.readBits(1);
        d.useOutlines = b.readBits(1);
        if (hasFontClass) b.fail();
        if (hasFont) {
            d.fontId = b.readU16();
            d.fontHeight = b.readU16();
        }
        if (hasColor) d.textColor = readRgba(b);
        if (hasMaxLength) d.maxLength = b.readU16();
        if (hasLayout) {
            EditTextLayout l;
            l.align = b.readU8();
            l.leftMargin = b.readU16();
            l.rightMargin = b.readU16();
            l.indent = b.readU16();
            l.leading = int16_t(b.readU16());
            d.layout = l;
        }
        d.variableName = b.readString();
        // The variable name always comes first, and the initial text follows only when hasText is
        // set.
        if (hasText) d.initialText = b.readString();
        return d;
    }
    case TagCode::DefineFont2: {
        DefineFont2 d;
        d.id = b.readU16();
        bool hasLayout = b.readBits(1);
        d.shiftJis = b.readBits(1);
        d.smallText = b.readBits(1);
        d.ansi = b.readBits(1);
        d.wideOffsets = b.readBits(1);
        d.wideCodes = b.readBits(1);
        d.italic = b.readBits(1);
        d.bold = b.readBits(1);
        d.language = b.readU8();
        uint8_t nameLength = b.readU8();
        std::vector<uint8_t> name = b.readBytes(nameLength);
        d.name.assign(name.begin(), name.end());
        // A nonzero 16-bit count here, or a clear layout flag, fails the reader.
        if (b.readU16() != 0 || !hasLayout) b.fail(); // only device fonts are written
        d.ascent = b.readU16();
        d.descent = b.readU16();
        d.leading = int16_t(b.readU16());
        // The last 16-bit count must be zero as well.
        if (b.readU16() != 0) b.fail();
        return d;
    }
    case TagCode::DefineSprite: {
        DefineSprite d;
        d.id = b.readU16();
        d.frameCount = b.readU16();
        while (!b.failed()) {
            // Nested tags are read from the sprite's body until End, which is not stored. The
            // outer readTag then checks that nothing follows it.
            Tag t = readTag(b);
            if (t.is<End>()) break;
            d.tags.push_back(std::move(t));
        }
        return d;
    }
    case TagCode::DefineSound: {
        DefineSound d;
        d.id = b.readU16();
        readSoundFormatByte(b, d.format, d.rate, d.is16Bit, d.stereo);
        d.sampleCount = b.readU32();
        d.data = readPayload(b);
        return d;
    }
    case TagCode::StartSound: {
        StartSound d;
        d.soundId = b.readU16();
        if (b.readU8() != 0) b.fail(); // only the all-zero SOUNDINFO is written
        return d;
    }
    case TagCode::SoundStreamHead: {
        SoundStreamHead d;
        // The first four bits are skipped, not stored.
        b.readBits(4);
        d.playbackRate = uint8_t(b.readBits(2));
        d.playback16Bit = b.readBits(1);
        d.playbackStereo = b.readBits(1);
        readSoundFormatByte(b, d.format, d.rate, d.is16Bit, d.stereo);
        d.samplesPerFrame = b.readU16();
        // The latency field follows only for Mp3 streams.
        if (d.format == SoundFormat::Mp3) d.latencySeek = int16_t(b.readU16());
        return d;
    }
    case TagCode::SoundStreamBlock:
        return SoundStreamBlock{readPayload(b)};
    default:
        return UnknownTag{code, b.readBytes(b.remaining())};
    }
}

} // namespace

Tag readTag(SwfReader& r) {
    // The top 10 bits are the code and the low 6 the length; 0x3F means a 32-bit length follows.
    // For example, 0x0A3F gives code 40 with a long length.
    uint16_t head = r.readU16();
    uint16_t code = head >> 6;
    uint32_t length = head & 0x3F;
    if (length == 0x3F) length = r.readU32();
    SwfReader body = r.sub(length);
    // Only the code is kept, so readSwf can name the tag in its error.
    if (r.failed()) return UnknownTag{code, {}};
    Tag t = readBody(code, body);
    expectConsumed(body, r);
    return t;
}

Header readHeader(SwfReader& r) {
    Header h;
    uint8_t sig = r.readU8();
    // 'F' marks a plain file and 'C' a zlib-compressed one.
    if (sig != 'F' && sig != 'C') r.fail();
    h.compressed = sig == 'C';
    if (r.readU8() != 'W' || r.readU8() != 'S') r.fail();
    h.version = r.readU8();
    h.fileLength = r.readU32();
    h.frameSize = readRect(r);
    h.frameRate = Fixed8{r.readU16()};
    h.frameCount = r.readU16();
    return h;
}

namespace {

// The header and the inflated rest of a compressed file. The output grows with what actually
// inflates, so a false declared length cannot make us allocate it up front; it must match exactly.
bool inflateBody(const std::vector<uint8_t>& bytes, uint32_t fileLength, std::vector<uint8_t>& out) {
    // The first 8 bytes, signature through length, are not compressed and are copied as they are.
    // A declared length below 8 could not hold them. readSwf has already checked that at least 8
    // bytes exist.
    if (fileLength < 8) return false;
    out.assign(bytes.begin(), bytes.begin() + 8);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(bytes.data() + 8);
    z.avail_in = uInt(bytes.size() - 8);
    int rc = Z_OK;
    uint8_t chunk[64 * 1024];
    while (rc == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        size_t n = sizeof chunk - z.avail_out;
        // Output past the declared length is an error before the chunk is stored, so memory never
        // grows beyond it.
        if (out.size() + n > fileLength)
            rc = Z_DATA_ERROR;
        else
            out.insert(out.end(), chunk, chunk + n);
        // With no output and no input left, inflate can make no further progress, so the loop ends
        // as truncated.
        if (rc == Z_OK && n == 0 && z.avail_in == 0) rc = Z_BUF_ERROR; // truncated stream
    }
    inflateEnd(&z);
    // Success needs both a clean end of stream and exactly the declared length.
    return rc == Z_STREAM_END && out.size() == fileLength;
}

} // namespace

ReadResult readSwf(const std::vector<uint8_t>& bytes) {
    ReadResult result;
    if (bytes.size() < 8 || (bytes[0] != 'F' && bytes[0] != 'C') || bytes[1] != 'W' || bytes[2] != 'S') {
        result.error = "not a SWF file";
        return result;
    }
    // Bytes 4 to 7 hold the declared total length, little-endian.
    uint32_t fileLength = le::loadU32(bytes.data() + 4);
    std::vector<uint8_t> plain;
    const std::vector<uint8_t>* data = &bytes;
    if (bytes[0] == 'C') {
        if (!inflateBody(bytes, fileLength, plain)) {
            result.error = "bad compressed data";
            return result;
        }
        data = &plain;
    } else if (fileLength != bytes.size()) {
        result.error =
            "file length " + std::to_string(fileLength) + " but " + std::to_string(bytes.size()) + " bytes";
        return result;
    }
    SwfReader r(*data);
    result.file.header = readHeader(r);
    bool ended = false;
    while (!r.failed() && r.remaining() > 0) {
        size_t at = r.position();
        Tag t = readTag(r);
        // For a body that overran the data, readTag returns an UnknownTag that carries the real
        // code, so the message still names the tag.
        if (r.failed()) {
            result.error = "bad tag " + std::to_string(uint16_t(t.code())) + " at byte " + std::to_string(at);
            return result;
        }
        if (t.is<End>()) {
            ended = true;
            break;
        }
        result.file.tags.push_back(std::move(t));
    }
    // Tag failures have already returned, so a failure here can only come from readHeader.
    if (r.failed())
        result.error = "bad header";
    else if (!ended)
        result.error = "no End tag";
    else if (r.remaining() != 0)
        result.error = "bytes after the End tag";
    return result;
}

} // namespace tavlo::swf
