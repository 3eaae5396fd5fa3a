/*
 * Turns an item store into a file's bytes and back. encodeStore writes a payload that holds the
 * count of non-free items and then, for each item, its kind and name followed by its value, its
 * mask and links, or its mask fields. Items are renumbered from 1 with no gaps for free slots.
 * sealStorePayload puts a header in front: the magic bytes, the version, the payload length and
 * its crc32. decodeStore checks that header and reads the items into a fresh store through a
 * LittleEndianReader, whose failure sticks. It then checks what the bytes alone cannot show, and
 * only after all of that moves the result into `out`, so a damaged file leaves `out` as it was.
 */
#include "store/store_file.h"

#include "platform/name_case.h"
#include "store/little_endian.h"

#include <array>
#include <cstring>
#include <type_traits>

namespace store {
namespace {

// The first bytes of every store file; headerAgrees compares them byte for byte.
constexpr char magic[8] = {'T', 'W', 'F', 'D', 'B', '\r', '\n', '\x1A'};

// Bytes each record needs at least, so a count can be checked against what remains.
constexpr size_t minItemBytes = 3;
// A field has at least a name-length byte and four int32 values: 1 + 16 = 17.
constexpr size_t minFieldBytes = 17;
constexpr size_t linkBytes = 4;

template <typename T> void put(std::string& out, T value) {
    putLittleEndian(out, value);
}

void putName(std::string& out, const std::string& name) {
    // Names longer than fdbMaxNameLength are cut to that length when written, and the length takes
    // a single byte.
    size_t length = std::min(name.size(), static_cast<size_t>(fdbMaxNameLength));
    put<uint8_t>(out, static_cast<uint8_t>(length));
    out.append(name, 0, length);
}

void putValue(std::string& out, const Item& item, const FdbStore& store) {
    put<uint8_t>(out, static_cast<uint8_t>(item.valueKind()));
    if (item.valueKind() == StoreValue::Kind::Text) {
        // The shared folder part and the rest are written joined, as a single text with a uint32
        // length. readValue hands it to setText, which splits it again.
        auto [head, rest] = item.textParts(store);
        put<uint32_t>(out, static_cast<uint32_t>(head.size() + rest.size()));
        out.append(head).append(rest);
        return;
    }
    std::visit(
        [&out](const auto& data) {
            using T = std::decay_t<decltype(data)>;
            // A bool takes one byte, 0 or 1, and readValueData refuses any other byte. The other
            // integers are written at their own width, and an empty value writes nothing after its
            // kind byte.
            if constexpr (std::is_same_v<T, bool>) {
                put<uint8_t>(out, data ? 1 : 0);
            } else if constexpr (std::is_integral_v<T>) {
                put<T>(out, data);
            }
        },
        item.value(store).data());
}

using Reader = LittleEndianReader;

// The variant holds exactly T, so the kind read back is the kind that was written; an int16 stays
// an int16.
template <typename T> StoreValue::Data readInteger(Reader& in) {
    return StoreValue::Data(std::in_place_type<T>, in.get<T>());
}

// A value that is not text.
StoreValue::Data readValueData(Reader& in, StoreValue::Kind kind) {
    using Kind = StoreValue::Kind;
    // Text is read in readValue. A Text kind here, or a kind byte matching no case, reaches the
    // fail below.
    switch (kind) {
    case Kind::Empty:
        return {};
    case Kind::Bool: {
        auto byte = in.get<uint8_t>();
        // The value is still returned. The failed reader makes decodeStore throw the whole store
        // away.
        if (byte > 1) {
            in.fail();
        }
        return StoreValue::Data(std::in_place_type<bool>, byte == 1);
    }
    case Kind::Int8:
        return readInteger<int8_t>(in);
    case Kind::UInt8:
        return readInteger<uint8_t>(in);
    case Kind::Int16:
        return readInteger<int16_t>(in);
    case Kind::UInt16:
        return readInteger<uint16_t>(in);
    case Kind::Int32:
        return readInteger<int32_t>(in);
    case Kind::UInt32:
        return readInteger<uint32_t>(in);
    case Kind::Int64:
        return readInteger<int64_t>(in);
    case Kind::UInt64:
        return readInteger<uint64_t>(in);
    case Kind::Text:
        break;
    }
    in.fail();
    return {};
}

void readValue(Reader& in, FdbStore& store, int number) {
    auto kind = static_cast<StoreValue::Kind>(in.get<uint8_t>());
    if (kind == StoreValue::Kind::Text) {
        // count(1) refuses a length longer than the bytes that remain. After any failure, bytes()
        // gives an empty view, so setText receives empty text. setText copies the bytes into the
        // store's text area, so nothing points into the file afterwards.
        store.setText(number, in.bytes(in.count(1)));
    } else {
        store.setValue(number, StoreValue(readValueData(in, kind)));
    }
}

void readLinks(Reader& in, uint32_t itemCount, LinkArray& links) {
    // The count is checked against the bytes that remain, so a damaged count cannot make reserve
    // ask for a huge array.
    size_t count = in.count(linkBytes);
    links.reserve(count);
    for (size_t i = 0; i < count && in.ok(); ++i) {
        auto number = in.get<uint32_t>();
        // 0 stands for an empty link. Any higher number must name one of the file's items, and the
        // generation is always read as 0.
        if (number > itemCount) {
            in.fail();
        }
        links.pushBack({static_cast<int32_t>(number), 0});
    }
}

void readFields(Reader& in, SlimVector<MaskField>& fields);

void readItem(Reader& in, uint32_t itemCount, FdbStore& store, int number) {
    Item& item = store.items[number];
    int kind = in.get<uint8_t>();
    // An item is written as its kind, its name, and then the parts its kind has, in the order
    // encodeStore writes them.
    std::string_view name = in.bytes(in.get<uint8_t>());
    bool known = kind == fdbkind::Directory || kind == fdbkind::LinkList || kind == fdbkind::ObjectMask ||
                 kind == fdbkind::Object || isDataKind(kind);
    if (!known || !in.ok()) {
        in.fail();
        return;
    }
    item.kind = static_cast<uint8_t>(kind);
    // Value items keep their value in the item itself and get no body.
    if (isDataKind(kind)) {
        readValue(in, store, number);
        if (!name.empty()) {
            setItemName(store, number, std::string(name));
        }
        return;
    }
    // Items that hold links or fields get a body here, because the mask and the links read below
    // go into it.
    item.makeBody();
    if (!name.empty()) {
        setItemName(store, number, std::string(name));
    }
    if (kind == fdbkind::Object) {
        // The mask number comes before the links, as encodeStore writes it. 0 means the object has
        // no mask.
        auto mask = in.get<uint32_t>();
        if (mask > itemCount) {
            in.fail();
        }
        item.body()->mask = {static_cast<int32_t>(mask), 0};
    }
    if (kind == fdbkind::ObjectMask) {
        // A mask keeps its fields in store.extras instead of links.
        readFields(in, store.extras[number].fields);
    } else if (!isDataKind(kind)) {
        readLinks(in, itemCount, item.body()->links);
    }
    if (kind == fdbkind::Directory) {
        // Each directory gets a new name index marked stale; it is not filled from the links read
        // here.
        NameIndex& index = *(store.extras[number].index = std::make_unique<NameIndex>());
        index.stale = true;
    }
}

void readFields(Reader& in, SlimVector<MaskField>& fields) {
    size_t count = in.count(minFieldBytes);
    if (count > 0) {
        fields.reserve(count);
    }
    for (size_t i = 0; i < count && in.ok(); ++i) {
        MaskField field;
        // Each field is a name-length byte and the name, then four int32 values. The folded name
        // is made at load and is never stored in the file.
        field.name = std::string(in.bytes(in.get<uint8_t>()));
        field.foldedName = platform::foldNameCase(field.name);
        field.type = in.get<int32_t>();
        field.i2 = in.get<int32_t>();
        field.i3 = in.get<int32_t>();
        field.i4 = in.get<int32_t>();
        // A field with an empty name or an unknown type marks the file damaged.
        if (field.name.empty() || !isFieldType(field.type)) {
            in.fail();
        }
        fields.pushBack(std::move(field));
    }
}

// What the byte checks cannot see: the root is a directory, an object's mask is a mask.
bool itemsAgree(const FdbStore& store) {
    // A payload with no items fails here too, because it has no root.
    if (store.items.size() < 2 || store.items[1].kind != fdbkind::Directory) {
        return false;
    }
    for (const Item& item : store.items) {
        if (item.kind == fdbkind::Object && item.body()->mask.number != 0 &&
            store.items[item.body()->mask.number].kind != fdbkind::ObjectMask) {
            return false;
        }
    }
    return true;
}

// The items form a tree below the root, as deleting relies on (an item deletes all it holds):
// no item is held from two places, nothing holds the root, and no chain of holders runs in a
// circle. An item that nothing holds is allowed; it only takes room.
bool itemsFormATree(const FdbStore& store) {
    // owner[n] is the item whose links hold n, and 0 when nothing holds it. Values and masks hold
    // no links, and an object's mask link does not count as holding.
    std::vector<uint32_t> owner(store.items.size(), 0);
    for (size_t n = 1; n < store.items.size(); ++n) {
        const Item& item = store.items[n];
        if (isDataKind(item.kind) || item.kind == fdbkind::ObjectMask) {
            continue;
        }
        for (Link link : item.body()->links) {
            if (link.number == 0) {
                continue;
            }
            // A link to the root, or a second holder for the same item, is refused.
            if (link.number == 1 || owner[link.number] != 0) {
                return false;
            }
            owner[link.number] = static_cast<uint32_t>(n);
        }
    }
    // Each item has one holder at most, so the holders form chains; a chain that meets an
    // item of its own walk again is a circle.
    enum : uint8_t { Unseen, OnWalk, Done };
    std::vector<uint8_t> state(store.items.size(), Unseen);
    for (size_t start = 1; start < store.items.size(); ++start) {
        size_t n = start;
        // Walks up the holders and marks each one on the way. For example, if 2 holds 3 and 3
        // holds 2, starting at 2 marks 2, moves to 3, marks 3, and comes back to 2 while it is
        // still OnWalk, which is a circle.
        while (n != 0 && state[n] == Unseen) {
            state[n] = OnWalk;
            n = owner[n];
        }
        if (n != 0 && state[n] == OnWalk) {
            return false;
        }
        // The walk is marked Done, so no item is walked twice and the check takes time in
        // proportion to the number of items.
        for (n = start; n != 0 && state[n] == OnWalk; n = owner[n]) {
            state[n] = Done;
        }
    }
    return true;
}

bool headerAgrees(std::string_view bytes) {
    if (bytes.size() < storeFileHeaderSize || std::memcmp(bytes.data(), magic, sizeof magic) != 0) {
        return false;
    }
    Reader header(bytes.substr(sizeof magic, storeFileHeaderSize - sizeof magic));
    auto version = header.get<uint32_t>();
    auto payloadLength = header.get<uint64_t>();
    auto checksum = header.get<uint32_t>();
    std::string_view payload = bytes.substr(storeFileHeaderSize);
    // The length must match exactly, so bytes trailing the payload also fail.
    return version == storeFileVersion && payloadLength == payload.size() && checksum == crc32(payload);
}

} // namespace

uint32_t crc32(std::string_view bytes) {
    // Eight tables, so that eight bytes take one step (the tags cache and the stores are read
    // whole at every start; a byte a step made a 1 MB file take a millisecond and a half).
    static const auto tables = [] {
        // made[0] is the usual one-byte table. made[k][i] is the effect of byte i followed by k
        // zero bytes, so the contributions of eight bytes can be combined with XOR in one step.
        std::array<std::array<uint32_t, 256>, 8> made{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            made[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i) {
            for (size_t k = 1; k < 8; ++k) {
                made[k][i] = made[0][made[k - 1][i] & 0xFF] ^ (made[k - 1][i] >> 8);
            }
        }
        return made;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t left = bytes.size();
    for (; left >= 8; left -= 8, at += 8) {
        // The first four bytes are XORed into the running value as a little-endian word. The byte
        // that has seven more after it uses tables[7], and the last byte of the eight uses
        // tables[0].
        const uint32_t low =
            crc ^ (uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24);
        crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^
              tables[4][low >> 24] ^ tables[3][at[4]] ^ tables[2][at[5]] ^ tables[1][at[6]] ^
              tables[0][at[7]];
    }
    // The last zero to seven bytes are taken one at a time.
    for (; left > 0; --left, ++at) {
        crc = tables[0][(crc ^ *at) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

std::string sealStorePayload(std::string_view payload) {
    std::string file(magic, sizeof magic);
    put<uint32_t>(file, storeFileVersion);
    put<uint64_t>(file, payload.size());
    put<uint32_t>(file, crc32(payload));
    file += payload;
    return file;
}

std::string encodeStore(const FdbStore& store) {
    // The file numbers leave out free slots. If slot 3 is free, items 1, 2 and 4 become 1, 2 and
    // 3, and a link to any item that is not live is written as 0.
    std::vector<uint32_t> fileNumber(store.items.size(), 0);
    uint32_t count = 0;
    for (size_t n = 1; n < store.items.size(); ++n) {
        if (store.items[n].kind != fdbkind::Free) {
            fileNumber[n] = ++count;
        }
    }
    auto numberOf = [&](Link link) { return store.isLive(link) ? fileNumber[link.number] : 0u; };
    std::string payload;
    put<uint32_t>(payload, count);
    for (size_t n = 1; n < store.items.size(); ++n) {
        const Item& item = store.items[n];
        if (item.kind == fdbkind::Free) {
            continue;
        }
        put<uint8_t>(payload, item.kind);
        putName(payload, itemName(store, static_cast<int>(n)));
        if (isDataKind(item.kind)) {
            putValue(payload, item, store);
            continue;
        }
        if (item.kind == fdbkind::Object) {
            put<uint32_t>(payload, numberOf(item.body()->mask));
        }
        if (item.kind == fdbkind::ObjectMask) {
            const SlimVector<MaskField>& fields = store.fieldsOf(static_cast<int>(n));
            put<uint32_t>(payload, static_cast<uint32_t>(fields.size()));
            for (const MaskField& field : fields) {
                putName(payload, field.name);
                put<int32_t>(payload, field.type);
                put<int32_t>(payload, field.i2);
                put<int32_t>(payload, field.i3);
                put<int32_t>(payload, field.i4);
            }
            continue;
        }
        // Directories, lists and objects write their links: for an object these are its field
        // values, in order.
        put<uint32_t>(payload, static_cast<uint32_t>(item.body()->links.size()));
        for (Link link : item.body()->links) {
            put<uint32_t>(payload, numberOf(link));
        }
    }
    return sealStorePayload(payload);
}

int decodeStore(std::string_view bytes, FdbStore& out) {
    if (!headerAgrees(bytes)) {
        return fdbcode::FileCorrupt;
    }
    Reader in(bytes.substr(storeFileHeaderSize));
    size_t count = in.count(minItemBytes);
    // Slot 0 stays unused, so count must leave room for it below maxItemCount.
    if (!in.ok() || count >= static_cast<size_t>(maxItemCount)) {
        return fdbcode::FileCorrupt;
    }
    FdbStore loaded;
    loaded.items.resize(count + 1);
    // Reading stops at the first failure; the items after it are never read.
    for (size_t n = 1; n <= count && in.ok(); ++n) {
        readItem(in, static_cast<uint32_t>(count), loaded, static_cast<int>(n));
    }
    // Bytes left over after the last item also mark the file damaged.
    if (!in.ok() || !in.atEnd() || !itemsAgree(loaded) || !itemsFormATree(loaded)) {
        return fdbcode::FileCorrupt;
    }
    out = std::move(loaded);
    return fdbcode::Ok;
}

} // namespace store
