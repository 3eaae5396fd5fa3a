// Inside the item store: the items, their links, the directory name index and the texts' shared
// folder parts, used by the call layer (fdb_*.cpp), the file codec and the dump. Not for the
// program's other modules.
#pragma once

#include "store/fdb.h"

#include <algorithm>
#include <cstdint>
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

// What few items have: a name (directories, masks, named values, the odd named item of a
// file) and a directory's name index.
struct ItemExtra {
    std::string name;
    std::unique_ptr<NameIndex> index;
};

// What directories, link lists, masks and objects carry beyond a value (and named values their
// name); kept apart so that the many text and value items stay small. A track entry's object
// needs only links and mask, so the rest sits behind pointers and the body takes 40 bytes.
struct ItemBody {
    LinkArray links; // directory and list links; an object's fields in mask order
    Link mask;       // an object's mask
    SlimVector<MaskField> fields;
    std::unique_ptr<ItemExtra> extra;
};
static_assert(sizeof(ItemBody) <= 40);

// The folder parts that texts share ("/home/user/Music/Artist/Album/", "D:\Player\"), each
// kept once per store with the number of texts that use it. A part that no text uses any more
// is dropped and its number handed out again, so rebuilding a list does not grow the table.
class TextPrefixes {
public:
    // The number of `prefix`, counted as used once more; added when new.
    uint32_t take(std::string_view prefix);
    // One use of `id` less; the prefix goes when none is left.
    void release(uint32_t id);
    std::string_view text(uint32_t id) const { return *m_entries[id].text; }
    // How many prefixes are in use.
    size_t size() const { return m_ids.size(); }

private:
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    struct Entry {
        const std::string* text = nullptr; // the key in m_ids, which never moves
        uint32_t users = 0;
    };
    std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>> m_ids;
    std::vector<Entry> m_entries; // by number
    std::vector<uint32_t> m_freeIds;
};

// One item in 24 bytes. A text or value item keeps its value in the item: a boolean or an
// integer in place, a text in one block of its own (none for ""), whose folder part, when it has
// one, is a number in the store's TextPrefixes. The members' order keeps the item small.
//
// An item frees its text block when it goes, but the prefix the block uses is released only by
// clearValue and the setters: an item is dropped on its own only with its whole store.
class Item {
public:
    uint8_t kind = fdbkind::Free;

private:
    StoreValue::Kind m_valueKind = StoreValue::Kind::Empty;
    bool m_prefixed = false; // the text block holds a prefix number

public:
    uint32_t generation = 0;

private:
    union Payload {
        uint64_t bits; // bool and integers, as their 64-bit pattern
        char* text;    // the text block
    } m_payload{0};

public:
    std::unique_ptr<ItemBody> body;

    Item() = default;
    Item(Item&& other) noexcept;
    Item& operator=(Item&& other) noexcept;
    ~Item();

    StoreValue::Kind valueKind() const { return m_valueKind; }
    StoreValue value(const TextPrefixes& prefixes) const;
    // A text value in two parts: the shared folder part ("" when there is none) and the rest.
    // Both are empty for an empty text and for other values.
    std::pair<std::string_view, std::string_view> textParts(const TextPrefixes& prefixes) const;

    void setValue(TextPrefixes& prefixes, const StoreValue& value);
    void setText(TextPrefixes& prefixes, std::string_view text);
    void clearValue(TextPrefixes& prefixes);

private:
    void freeTextBlock();
};
static_assert(sizeof(Item) <= 24);

inline constexpr int32_t maxItemCount = 1 << 24;

struct FdbStore {
    // [0] stands for "no item" and is never handed out. A deque: a store of a million items grows
    // a block at a time, never to twice its size nor through a copy of all it holds.
    std::deque<Item> items = std::deque<Item>(1);
    std::vector<int32_t> freeNumbers; // may hold numbers taken since; skipped when met
    TextPrefixes prefixes;            // the folder parts of the items' texts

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

    int firstFree();
    // Makes `number` a new item of `kind` (grows the table as needed); a code.
    int create(int number, int kind);
    // Takes a number, makes it a new item; 0 when the store is full.
    int allocate(int kind);
    // Deletes `number` and everything it holds; the root is never deleted.
    void deleteDeep(int number);
};

bool isDataKind(int kind);  // text and value items
bool hasLinkList(int kind); // directories and link lists
bool isFieldType(int kind); // what a mask field may be: directory, list, text, value
std::string cutName(const std::string& name);
const std::string& itemName(const Item& item);
// Names `item`, giving it a body when it has none (a named text or value).
void setItemName(Item& item, std::string name);

// Name index maintenance and look-up for directories.
void indexAddedLink(FdbStore& store, Item& directory, Link link);
void indexRemovedLink(FdbStore& store, Item& directory, Link link);
void indexCleared(Item& directory);
// The live item that `directory` links under `name` (any case), or 0.
int findNamedLink(FdbStore& store, Item& directory, const std::string& name);

} // namespace store
