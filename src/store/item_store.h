// Inside the item store: the items, their links, the directory name index and the texts' shared
// folder parts, used by the call layer (fdb_*.cpp), the file codec and the dump. Not for the
// program's other modules.
#pragma once

#include "store/fdb.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace store {

// A link remembers the generation of the item it points to: deleting an item bumps its
// generation, so every old link to it reads as empty at once, without searching the lists
// that hold it, and a reused number is never reached through an old link.
struct Link {
    int32_t number = 0;
    uint32_t generation = 0;
};

struct MaskField {
    std::string name;
    std::string foldedName;
    int type = fdbkind::Text;
    int i2 = 0, i3 = 0, i4 = 0;
};

// The named links of one directory: folded name -> the first live link that carries it.
// Adding keeps it exact; a removal that may uncover a second link of the same name marks it
// stale, and the next look-up rebuilds it from the links (directories with such doubles are
// rare, so look-ups stay O(1)).
struct NameIndex {
    std::unordered_map<std::string, Link> byName;
    int doubles = 0;
    bool stale = false;
};

// A growable array of links in 16 bytes where a std::vector takes 24: every track entry's
// object holds one, reserved to exactly its field count.
class LinkArray {
public:
    LinkArray() = default;
    LinkArray(LinkArray&& other) noexcept;
    LinkArray& operator=(LinkArray&& other) noexcept;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    Link* begin() { return m_links.get(); }
    Link* end() { return m_links.get() + m_size; }
    const Link* begin() const { return m_links.get(); }
    const Link* end() const { return m_links.get() + m_size; }
    Link& operator[](size_t position) { return m_links[position]; }
    const Link& operator[](size_t position) const { return m_links[position]; }

    // Room for `count` links in all, exactly (never less than it holds).
    void reserve(size_t count);
    void pushBack(Link link);
    // Forgets the links and keeps the room, as a vector does.
    void clear() { m_size = 0; }
    // Drops the links `drop` picks; the rest keep their order.
    template <typename Predicate> void removeIf(Predicate drop) {
        Link* kept = std::remove_if(begin(), end(), drop);
        m_size = static_cast<uint32_t>(kept - begin());
    }

private:
    std::unique_ptr<Link[]> m_links;
    uint32_t m_size = 0;
    uint32_t m_capacity = 0;
};

// A vector that costs one pointer while it is empty, for what only a few items have.
template <typename T> class SlimVector {
public:
    size_t size() const { return m_items ? m_items->size() : 0; }
    bool empty() const { return size() == 0; }
    const T* begin() const { return m_items ? m_items->data() : nullptr; }
    const T* end() const { return begin() + size(); }
    const T& operator[](size_t position) const { return (*m_items)[position]; }

    void reserve(size_t count) { items().reserve(count); }
    void pushBack(T item) { items().push_back(std::move(item)); }

private:
    std::vector<T>& items() {
        if (!m_items) {
            m_items = std::make_unique<std::vector<T>>();
        }
        return *m_items;
    }

    std::unique_ptr<std::vector<T>> m_items;
};

// What few items have, kept by the store apart from the items: a name (directories, masks,
// named values, the odd named item of a file), a directory's name index, a mask's fields.
struct ItemExtra {
    std::string name;
    std::unique_ptr<NameIndex> index;
    SlimVector<MaskField> fields;
};

// What directories, link lists, masks and objects carry beyond a value; kept apart so that the
// many text and value items stay small. A track entry's object needs only its links and its
// mask, so that is all a body holds: 24 bytes, 32 of the allocator's.
struct ItemBody {
    LinkArray links; // directory and list links; an object's fields in mask order
    Link mask;       // an object's mask
};
static_assert(sizeof(ItemBody) <= 24);

// The folder parts that texts share ("/home/user/Music/Artist/Album/", "D:\Player\"), each
// kept once per store with the number of texts that use it. A part that no text uses any more
// is dropped and its number handed out again, so rebuilding a list does not grow the table.
// A part takes one block of its own (its users, length and hash, then its bytes) and a place
// in an open-addressed table of numbers, about 80 bytes for a folder name of 45 where a hash
// map of strings took 150: a library of many small album folders has many of them.
class TextPrefixes {
public:
    // The number of `prefix`, counted as used once more; added when new.
    uint32_t take(std::string_view prefix);
    // One use of `id` less; the prefix goes when none is left.
    void release(uint32_t id);
    // Good while the prefix is used: its block never moves.
    std::string_view text(uint32_t id) const;
    // How many prefixes are in use.
    size_t size() const { return m_live; }

private:
    static constexpr uint32_t noSlot = 0; // a free place in m_slots; others hold a number + 1
    struct Header {
        uint32_t users;
        uint32_t length;
        uint32_t hash;
    };
    static uint32_t hashOf(std::string_view text);
    Header header(uint32_t id) const;
    // The place of `prefix` in m_slots, or of the free place where it would go.
    size_t slotOf(std::string_view prefix, uint32_t hash) const;
    void grow();

    std::vector<std::unique_ptr<char[]>> m_blocks; // by number; null for a free number
    std::vector<uint32_t> m_freeIds;
    std::vector<uint32_t> m_slots; // linear probing; a power of two, at most half full
    size_t m_live = 0;
};

struct FdbStore;

// Where an item's text lies in its store's TextArea: a chunk and the block's offset and text
// length in it, or for a long text the number of its own block and its length.
struct TextPlace {
    uint32_t block = 0;
    uint32_t where = 0; // in a chunk: offset | length << TextArea::offsetBits; own block: length
};

// The store's texts, packed into shared chunks so that a text costs no allocator header or
// rounding beyond a multiple of four bytes. A block in a chunk holds the prefix number when the
// text has a shared folder part, then the rest's bytes; its length is in the item. A block given
// up goes on a list of free blocks of its size and is reused by the next text of that size; when
// the area has to grow while a good share of it is free, the store slides the live blocks
// together (FdbStore::compactTexts), so chunks are never copied whole nor reallocated. Texts too
// long for a chunk get a block of their own; the chunks all go with the last text in them.
class TextArea {
public:
    static constexpr unsigned offsetBits = 18;
    static constexpr size_t largestChunk = size_t{1} << offsetBits;
    static constexpr size_t smallestChunk = 4096;
    static constexpr unsigned lengthBits = 32 - offsetBits;
    // The longest rest of a text kept in a chunk; longer ones get their own block.
    static constexpr size_t longestInChunk = (size_t{1} << lengthBits) - 1;
    static constexpr size_t blockUnit = 4;

    struct Chunk {
        std::unique_ptr<char[]> bytes;
        uint32_t used = 0;
        uint32_t capacity = 0;
    };

    // The room a block of `size` bytes takes.
    static size_t roundedSize(size_t size) { return (size + blockUnit - 1) & ~(blockUnit - 1); }
    // Room for a block of `size` bytes: a free block of its size, else at the end of the last
    // chunk (a new chunk when that is full).
    char* addToChunk(size_t size, TextPlace& place, size_t length);
    // Gives up a block in a chunk: the last block just goes, any other becomes free.
    void dropFromChunk(const TextPlace& place, size_t size);
    char* chunkBlock(const TextPlace& place) const {
        return m_chunks[place.block].bytes.get() + (place.where & (largestChunk - 1));
    }
    static size_t chunkLength(const TextPlace& place) { return place.where >> offsetBits; }

    char* addOwnBlock(size_t size, TextPlace& place, size_t length);
    void dropOwnBlock(const TextPlace& place);
    char* ownBlock(const TextPlace& place) const { return m_own[place.block].get(); }

    // Whether the free bytes are worth sliding the live ones together.
    bool wasteful() const;
    size_t chunkCount() const { return m_chunks.size(); }
    // The bytes the chunks hold for blocks, live or free, and how many of them are free.
    size_t blockBytes() const { return m_blockBytes; }
    size_t deadBytes() const { return m_deadBytes; }

private:
    friend struct FdbStore;
    static constexpr uint32_t noBlock = ~uint32_t{0};
    // A free block is found by its chunk number and offset in units: chunk << 16 | offset / unit.
    static constexpr unsigned unitBits = offsetBits - 2;
    static constexpr size_t mostChunks = (size_t{1} << (32 - unitBits)) - 1;
    char* freeBlock(uint32_t at) const {
        return m_chunks[at >> unitBits].bytes.get() + (at & ((1u << unitBits) - 1)) * blockUnit;
    }
    void forgetFreeBlocks();

    std::vector<Chunk> m_chunks;
    std::vector<uint32_t> m_freeBySize; // by size in units: the first free block, or noBlock
    size_t m_blockBytes = 0;
    size_t m_deadBytes = 0;
    std::vector<std::unique_ptr<char[]>> m_own;
    std::vector<uint32_t> m_freeOwn;
};

// One item in 16 bytes. A text or value item keeps its value in the item: a boolean or an
// integer in place, a text as its place in the store's TextArea (none for ""), whose folder
// part, when it has one, is a number in the store's TextPrefixes. Directories, link lists, masks
// and objects hold no value, so the same eight bytes point to their body, which the item owns.
// Names, which few items have, are kept by the store (FdbStore::extras). The members'
// order keeps the item small. Texts are set and cleared through the store (FdbStore::setText and
// the like), which keeps the area.
class Item {
public:
    uint8_t kind = fdbkind::Free;

private:
    friend struct FdbStore;
    enum TextFlags : uint8_t { Stored = 1, Prefixed = 2, OwnBlock = 4 };
    StoreValue::Kind m_valueKind = StoreValue::Kind::Empty;
    uint8_t m_textFlags = 0;

public:
    uint32_t generation = 0;

private:
    union Payload {
        uint64_t bits; // bool and integers, as their 64-bit pattern
        TextPlace text;
        ItemBody* body; // the kinds that carry one (carriesBody)
    } m_payload{0};

public:
    Item() = default;
    Item(Item&& other) noexcept;
    Item& operator=(Item&& other) noexcept;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    ~Item();

    // The body of a directory, link list, mask or object; null for any other item.
    ItemBody* body() const;
    // Gives the item, which must be of a kind that carries a body and hold none, an empty one.
    ItemBody& makeBody();
    // Deletes the item's body, if it has one.
    void dropBody();

    StoreValue::Kind valueKind() const { return m_valueKind; }
    StoreValue value(const FdbStore& store) const;
    // A text value in two parts: the shared folder part ("" when there is none) and the rest.
    // Both are empty for an empty text and for other values. Views into the store: good until
    // the next text is set or cleared.
    std::pair<std::string_view, std::string_view> textParts(const FdbStore& store) const;
};
static_assert(sizeof(Item) <= 16);

// A 32-bit word at any place of a text block (blocks need no alignment).
inline uint32_t readWord(const char* at) {
    uint32_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}
inline void writeWord(char* at, uint32_t word) {
    std::memcpy(at, &word, sizeof word);
}

inline constexpr int32_t maxItemCount = 1 << 24;

// A number that no store's names have had before (FdbStore::namesVersion).
uint64_t newNamesVersion();

// A path that a store resolved, and the item it led to (fdb_d2GetR).
struct ResolvedStorePath {
    uint64_t namesVersion = 0; // of the store then
    int root = 0;
    std::string path;
    int item = 0;
};

struct FdbStore {
    // [0] stands for "no item" and is never handed out. A deque: a store of a million items grows
    // a block at a time, never to twice its size nor through a copy of all it holds.
    std::deque<Item> items = std::deque<Item>(1);
    std::vector<int32_t> freeNumbers; // may hold numbers taken since; skipped when met
    TextPrefixes prefixes;            // the folder parts of the items' texts
    TextArea texts;                   // the items' texts
    // Names, directories' name indexes and masks' fields, by number: few items have any.
    std::unordered_map<int32_t, ItemExtra> extras;

    ItemExtra* extraOf(int number) {
        auto found = extras.find(number);
        return found == extras.end() ? nullptr : &found->second;
    }
    const ItemExtra* extraOf(int number) const {
        auto found = extras.find(number);
        return found == extras.end() ? nullptr : &found->second;
    }
    // The fields of mask `number`; none when it has none.
    const SlimVector<MaskField>& fieldsOf(int number) const;

    bool isLive(int number) const {
        return number > 0 && static_cast<size_t>(number) < items.size() &&
               items[number].kind != fdbkind::Free;
    }
    bool isLive(Link link) const {
        return isLive(link.number) && items[link.number].generation == link.generation;
    }
    Link linkTo(int number) const { return {number, items[number].generation}; }
    Item* live(int number) { return isLive(number) ? &items[number] : nullptr; }
    Item* liveOfKind(int number, int kind) {
        Item* item = live(number);
        return item && item->kind == kind ? item : nullptr;
    }

    // Changes whenever what a path leads to may have changed: a named link added to or removed
    // from a directory, a directory cleared, an item renamed, a named item deleted. A new store
    // starts at a number no store had, so what was worked out from another never holds for it.
    uint64_t namesVersion = newNamesVersion();
    void namesChanged() { namesVersion = newNamesVersion(); }
    // The last paths resolved, kept while namesVersion stands: the track list's calls resolve
    // the same two paths at every entry.
    std::array<ResolvedStorePath, 2> resolvedPaths{};
    size_t nextResolvedPath = 0;

    int firstFree();
    // Makes `number` a new item of `kind` (grows the table as needed); a code.
    int create(int number, int kind);
    // Takes a number, makes it a new item; 0 when the store is full.
    int allocate(int kind);
    // Deletes `number` and everything it holds; the root is never deleted.
    void deleteDeep(int number);

    // The value of data item `number`; a text is copied in, never left in the area.
    void setValue(int number, const StoreValue& value);
    void setText(int number, std::string_view text);
    void clearValue(int number);
    // Slides the live text blocks together and frees the chunks left empty.
    void compactTexts();

private:
    // Gives up the text of `item` (its block and its prefix use) and leaves it empty.
    void dropText(Item& item);
};

bool isDataKind(int kind); // text and value items
// Directories, link lists, masks and objects: the kinds whose item points to a body.
inline bool carriesBody(int kind) {
    return kind == fdbkind::Directory || kind == fdbkind::LinkList || kind == fdbkind::ObjectMask ||
           kind == fdbkind::Object;
}
bool hasLinkList(int kind); // directories and link lists
bool isFieldType(int kind); // what a mask field may be: directory, list, text, value
std::string cutName(const std::string& name);
const std::string& itemName(const FdbStore& store, int number);
void setItemName(FdbStore& store, int number, std::string name);

// Name index maintenance and look-up for directories.
void indexAddedLink(FdbStore& store, int directory, Link link);
void indexRemovedLink(FdbStore& store, int directory, Link link);
void indexCleared(FdbStore& store, int directory);
// The live item that `directory` links under `name` (any case), or 0.
int findNamedLink(FdbStore& store, int directory, const std::string& name);

} // namespace store
