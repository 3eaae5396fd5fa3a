/*
 * Keeps the item table of FdbStore: making items at chosen numbers, handing out free numbers,
 * deleting whole subtrees, owning item bodies, keeping names in the store's extras and keeping
 * each directory's name index. create grows the deque and queues any skipped numbers as free.
 * deleteDeep frees an item and what it links and bumps its generation, so every old Link to it
 * reads as dead. Any change that can alter where a name or path leads calls namesChanged, which
 * stales the paths cached by fdb_d2GetR. A directory's index must exist, which create sees to,
 * before the index calls reach it.
 */
#include "store/item_store.h"

#include "platform/name_case.h"

#include <atomic>

namespace store {
namespace {

bool isCreatableKind(int kind) {
    return kind == fdbkind::Directory || kind == fdbkind::LinkList || kind == fdbkind::ObjectMask ||
           kind == fdbkind::Text || kind == fdbkind::Object || isDataKind(kind);
}

// The name index of directory `number`, which every directory has from its creation or load.
NameIndex& indexOf(FdbStore& store, int directory) {
    // at() throws std::out_of_range for a number with no extra, so this must only be called for
    // directories.
    return *store.extras.at(directory).index;
}

// Rebuilds the index from the links: the first live link of each folded name wins, each further
// live link of that name counts as a double, and unnamed items are left out.
void rebuildIndex(FdbStore& store, int directory) {
    NameIndex& index = indexOf(store, directory);
    index.byName.clear();
    index.doubles = 0;
    index.stale = false;
    for (Link link : store.items[directory].body()->links) {
        if (!store.isLive(link)) {
            continue;
        }
        const std::string& name = itemName(store, link.number);
        if (!name.empty() && !index.byName.try_emplace(platform::foldNameCase(name), link).second) {
            ++index.doubles;
        }
    }
}

} // namespace

bool isDataKind(int kind) {
    return kind == fdbkind::Text || kind == fdbkind::Value || kind == fdbkind::WideValue;
}

bool isFieldType(int kind) {
    return kind == fdbkind::Directory || kind == fdbkind::LinkList || isDataKind(kind);
}

bool hasLinkList(int kind) {
    return kind == fdbkind::Directory || kind == fdbkind::LinkList;
}

// The first fdbMaxNameLength bytes; shorter names come back unchanged.
std::string cutName(const std::string& name) {
    return name.substr(0, fdbMaxNameLength);
}

Item::Item(Item&& other) noexcept
    : kind(other.kind), m_valueKind(other.m_valueKind), m_textFlags(other.m_textFlags),
      generation(other.generation), m_payload(other.m_payload) {
    // The moved-from item keeps its kind but a null body, so its dropBody deletes nothing.
    other.m_payload.bits = 0;
    other.m_valueKind = StoreValue::Kind::Empty;
    other.m_textFlags = 0;
}

Item& Item::operator=(Item&& other) noexcept {
    if (this != &other) {
        // Any body this item owned is freed before the other's payload replaces it.
        dropBody();
        kind = other.kind;
        m_valueKind = other.m_valueKind;
        m_textFlags = other.m_textFlags;
        generation = other.generation;
        m_payload = other.m_payload;
        other.m_payload.bits = 0;
        other.m_valueKind = StoreValue::Kind::Empty;
        other.m_textFlags = 0;
    }
    return *this;
}

Item::~Item() {
    dropBody();
}

ItemBody* Item::body() const {
    // For other kinds the payload holds value bits or a text place, not a pointer.
    return carriesBody(kind) ? m_payload.body : nullptr;
}

ItemBody& Item::makeBody() {
    // The payload is overwritten without freeing anything, so the item must hold no body yet.
    m_payload.body = new ItemBody();
    return *m_payload.body;
}

void Item::dropBody() {
    if (carriesBody(kind)) {
        delete m_payload.body;
        // Zeroed so that a second dropBody deletes only a null pointer.
        m_payload.bits = 0;
    }
}

uint64_t newNamesVersion() {
    static std::atomic<uint64_t> last{0};
    // One counter for the whole process, atomic, starting the handed-out numbers at 1, so no two
    // stores ever share a version.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

const std::string& itemName(const FdbStore& store, int number) {
    static const std::string none;
    const ItemExtra* extra = store.extraOf(number);
    return extra ? extra->name : none;
}

void setItemName(FdbStore& store, int number, std::string name) {
    // namesVersion changes only when the name really differs.
    if (itemName(store, number) != name) {
        store.namesChanged();
    }
    if (ItemExtra* extra = store.extraOf(number)) {
        extra->name = std::move(name);
    } else if (!name.empty()) {
        store.extras[number].name = std::move(name);
    }
}

const SlimVector<MaskField>& FdbStore::fieldsOf(int number) const {
    static const SlimVector<MaskField> none;
    const ItemExtra* extra = extraOf(number);
    return extra ? extra->fields : none;
}

int FdbStore::firstFree() {
    // Numbers taken since they were queued (create at a chosen number) are dropped here lazily;
    // the one returned stays queued until it is seen live.
    while (!freeNumbers.empty() && isLive(freeNumbers.back())) {
        freeNumbers.pop_back();
    }
    if (!freeNumbers.empty()) {
        return freeNumbers.back();
    }
    // Otherwise the next number past the table's end, or 0 once maxItemCount is reached.
    return items.size() < static_cast<size_t>(maxItemCount) ? static_cast<int>(items.size()) : 0;
}

int FdbStore::create(int number, int kind) {
    if (!isCreatableKind(kind)) {
        return fdbcode::BadArgument;
    }
    // Number 0 stands for "no item" and is never made.
    if (number <= 0) {
        return fdbcode::NoSuchItem;
    }
    if (number >= maxItemCount) {
        return fdbcode::StoreFull;
    }
    if (isLive(number)) {
        return fdbcode::ItemInUse;
    }
    if (static_cast<size_t>(number) == items.size()) {
        items.emplace_back(); // the usual case: the next number
    } else if (static_cast<size_t>(number) > items.size()) {
        // For example, with 5 items and a create of 8 the table grows to 9, and 7, 6 and 5 are
        // queued in that order, so 5 is handed out next.
        int oldSize = static_cast<int>(items.size());
        items.resize(static_cast<size_t>(number) + 1);
        for (int skipped = number - 1; skipped >= oldSize; --skipped) {
            freeNumbers.push_back(skipped);
        }
    }
    Item& item = items[number];
    // Clears any value the slot still holds before the kind changes.
    clearValue(number);
    item.kind = static_cast<uint8_t>(kind);
    if (carriesBody(kind)) {
        item.makeBody();
        if (kind == fdbkind::Directory) {
            // Every directory gets its index here, which indexOf relies on.
            extras[number].index = std::make_unique<NameIndex>();
        }
    }
    return fdbcode::Ok;
}

int FdbStore::allocate(int kind) {
    int number = firstFree();
    // 0 when the store is full or create fails.
    return number > 0 && create(number, kind) <= 0 ? number : 0;
}

void FdbStore::deleteDeep(int number) {
    // An explicit stack rather than recursion, so deep trees cannot overflow the call stack. An
    // item reached twice is freed only once, because its second link no longer matches the bumped
    // generation.
    std::vector<Link> pending{linkTo(number)};
    while (!pending.empty()) {
        Link link = pending.back();
        pending.pop_back();
        if (link.number == 1 || !isLive(link)) {
            continue;
        }
        Item& item = items[link.number];
        if (const ItemBody* body = item.body()) {
            pending.insert(pending.end(), body->links.begin(), body->links.end());
        }
        if (!itemName(*this, link.number).empty()) {
            namesChanged(); // a path may have led to it
        }
        item.dropBody();
        clearValue(link.number);
        extras.erase(link.number);
        item.kind = fdbkind::Free;
        // Every old link to this number now reads as dead, even after the number is reused.
        ++item.generation;
        freeNumbers.push_back(link.number);
    }
}

void indexAddedLink(FdbStore& store, int directory, Link link) {
    const std::string& name = itemName(store, link.number);
    if (name.empty()) {
        return;
    }
    store.namesChanged();
    NameIndex& index = indexOf(store, directory);
    // A new name simply goes into the index; a name already held by a live link counts as a
    // double.
    auto [entry, added] = index.byName.try_emplace(platform::foldNameCase(name), link);
    if (added) {
        return;
    }
    if (store.isLive(entry->second)) {
        ++index.doubles;
    } else {
        // A dead holder is replaced by this link; with doubles counted, the index is marked stale
        // so the next look-up rebuilds it.
        entry->second = link;
        index.stale = index.stale || index.doubles > 0;
    }
}

void indexRemovedLink(FdbStore& store, int directory, Link link) {
    if (!store.isLive(link)) {
        return;
    }
    const std::string& name = itemName(store, link.number);
    if (name.empty()) {
        return;
    }
    store.namesChanged();
    NameIndex& index = indexOf(store, directory);
    // With doubles, another link may carry the same name, so the choice is left to a rebuild.
    if (index.doubles > 0) {
        index.stale = true; // which link now carries the name is decided by the next rebuild
        return;
    }
    auto entry = index.byName.find(platform::foldNameCase(name));
    // The entry is erased only when it is exactly this link, with the same number and generation.
    if (entry != index.byName.end() && entry->second.number == link.number &&
        entry->second.generation == link.generation) {
        index.byName.erase(entry);
    }
}

void indexCleared(FdbStore& store, int directory) {
    store.namesChanged();
    indexOf(store, directory) = NameIndex{};
}

int findNamedLink(FdbStore& store, int directory, const std::string& name) {
    NameIndex& index = indexOf(store, directory);
    // A stale index is rebuilt before any look-up.
    if (index.stale) {
        rebuildIndex(store, directory);
    }
    std::string key = platform::foldNameCase(cutName(name));
    auto entry = index.byName.find(key);
    if (entry == index.byName.end()) {
        return 0;
    }
    if (store.isLive(entry->second)) {
        return entry->second.number;
    }
    // The item under this name was deleted; another link may carry the same name.
    if (index.doubles == 0) {
        index.byName.erase(entry);
        return 0;
    }
    // With doubles, a rebuild finds whichever live link now carries the name.
    rebuildIndex(store, directory);
    entry = index.byName.find(key);
    return entry != index.byName.end() ? entry->second.number : 0;
}

} // namespace store
