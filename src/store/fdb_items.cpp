// Item calls of the store: numbers, kinds, links, texts, values, masks and objects.
#include "store/item_store.h"

#include "platform/name_case.h"

namespace store {
namespace {

// The live item only when it is a directory or link list; null for a dead number or any other
// kind, which missingCode then tells apart.
Item* linkList(FdbStore& store, int list) {
    Item* item = store.live(list);
    return item && hasLinkList(item->kind) ? item : nullptr;
}

// Only text, value and wide value items pass, the kinds isDataKind names.
Item* dataItem(FdbStore& store, int number) {
    Item* item = store.live(number);
    return item && isDataKind(item->kind) ? item : nullptr;
}

// The code for a call on `number` that needed an item it did not find.
int missingCode(FdbStore& store, int number) {
    // WrongKind when the number is live but of the wrong kind, NoSuchItem when it is dead or out
    // of range.
    return store.isLive(number) ? fdbcode::WrongKind : fdbcode::NoSuchItem;
}

} // namespace

// 0 with no store, and also when the table has reached maxItemCount with no free number left.
int fdb_GetFirstFree(TfdbHandle& handle) {
    return handle.store ? handle.store->firstFree() : 0;
}

int fdb_New(TfdbHandle& handle, int number, int kind) {
    if (!handle.store) {
        return fdbcode::NoStore;
    }
    // Objects are refused here: an object made this way would get no mask and no fields, and
    // fdb_oCreate gives it both.
    return kind == fdbkind::Object ? fdbcode::BadArgument : handle.store->create(number, kind);
}

int fdb_DeleteEx(TfdbHandle& handle, int item, int mode) {
    if (!handle.store) {
        return fdbcode::NoStore;
    }
    if (mode != fdbDeleteAll) {
        return fdbcode::BadArgument;
    }
    // Item 1 is the root, which deleteDeep also skips, so it is reported as WrongKind.
    if (item == 1 || !handle.store->isLive(item)) {
        return item == 1 ? fdbcode::WrongKind : fdbcode::NoSuchItem;
    }
    // Frees the item and everything reachable through its links; links held elsewhere go dead
    // through the generation bump.
    handle.store->deleteDeep(item);
    return fdbcode::Ok;
}

int fdb_tlNew(TfdbHandle& handle, int item, int mode) {
    if (!handle.store) {
        return fdbcode::NoStore;
    }
    FdbStore& store = *handle.store;
    // Only mode 2 is served: it makes a link list at a dead number, or empties an existing
    // directory or list.
    if (mode != 2) {
        return fdbcode::BadArgument;
    }
    if (!store.isLive(item)) {
        return store.create(item, fdbkind::LinkList);
    }
    Item* list = linkList(store, item);
    if (!list) {
        return fdbcode::WrongKind;
    }
    // The room is kept; only the count goes to zero.
    list->body()->links.clear();
    // Without this reset the index would still resolve names of dropped links; indexCleared also
    // bumps namesVersion, so cached paths no longer hold.
    if (list->kind == fdbkind::Directory) {
        indexCleared(store, item);
    }
    return fdbcode::Ok;
}

int fdb_tlAdd(TfdbHandle& handle, int list, int item) {
    if (!handle.store) {
        return fdbcode::NoStore;
    }
    FdbStore& store = *handle.store;
    Item* target = linkList(store, list);
    if (!target) {
        return missingCode(store, list);
    }
    if (!store.isLive(item)) {
        return fdbcode::NoSuchItem;
    }
    // The link records the item's current generation, so deleting the item later makes this entry
    // read as 0 in fdb_tlGet.
    Link link = store.linkTo(item);
    target->body()->links.pushBack(link);
    if (target->kind == fdbkind::Directory) {
        indexAddedLink(store, list, link);
    }
    return fdbcode::Ok;
}

int fdb_tlCount(TfdbHandle& handle, int list) {
    Item* target = handle.store ? linkList(*handle.store, list) : nullptr;
    // Dead and nulled links count too, until fdb_tlRemoveNulls drops them; 0 for a missing store
    // or a wrong list.
    return target ? static_cast<int>(target->body()->links.size()) : 0;
}

int fdb_tlGet(TfdbHandle& handle, int list, int position) {
    Item* target = handle.store ? linkList(*handle.store, list) : nullptr;
    if (!target || position < 0 || static_cast<size_t>(position) >= target->body()->links.size()) {
        return 0;
    }
    Link link = target->body()->links[position];
    // A link whose item was deleted, or whose number was reused, reads as 0.
    return handle.store->isLive(link) ? link.number : 0;
}

int fdb_tlDelete(TfdbHandle& handle, int list, int position) {
    if (!handle.store) {
        return fdbcode::NoStore;
    }
    FdbStore& store = *handle.store;
    Item* target = linkList(store, list);
    if (!target) {
        return missingCode(store, list);
    }
    if (position < 0 || static_cast<size_t>(position) >= target->body()->links.size()) {
        return fdbcode::BadPosition;
    }
    Link& link = target->body()->links[position];
    // The index is told before the link is nulled: indexRemovedLink needs a live link to find the
    // name, and an empty Link would be skipped.
    if (target->kind == fdbkind::Directory) {
        indexRemovedLink(store, list, link);
    }
    // The slot stays in place as a null link, so the positions of later links do not shift.
    link = Link{};
    return fdbcode::Ok;
}

int fdb_tlRemoveNulls(TfdbHandle& handle, int list) {
    if (!handle.store) {
        return fdbcode::NoStore;
    }
    FdbStore& store = *handle.store;
    Item* target = linkList(store, list);
    if (!target) {
        return missingCode(store, list);
    }
    // Drops both nulled links and links to deleted items; the rest keep their order but move to
    // lower positions.
    target->body()->links.removeIf([&store](Link link) { return !store.isLive(link); });
    return fdbcode::Ok;
}

int fdb_sSet(TfdbHandle& handle, int item, const std::string& text) {
    StoreValue value = StoreValue::fromText(text);
    return fdb_vSet(handle, item, value, -1);
}

int fdb_sGet(TfdbHandle& handle, int item, std::string& text) {
    StoreValue value;
    int code = fdb_vGet(handle, item, value, 0);
    // Codes of 0 or less mean success; on failure `text` keeps whatever it held before.
    if (code <= 0) {
        text = value.toText();
    }
    return code;
}

int fdb_vSet(TfdbHandle& handle, int& item, const StoreValue& value, int /*mode*/) {
    if (!handle.store) {
        return fdbcode::NoStore;
    }
    Item* target = dataItem(*handle.store, item);
    if (!target) {
        return missingCode(*handle.store, item);
    }
    // The text is copied into the store's area, so the caller's value need not outlive the call.
    handle.store->setValue(item, value);
    return fdbcode::Ok;
}

int fdb_vGet(TfdbHandle& handle, int item, StoreValue& value, int /*mode*/) {
    if (!handle.store) {
        return fdbcode::NoStore;
    }
    Item* source = dataItem(*handle.store, item);
    if (!source) {
        return missingCode(*handle.store, item);
    }
    value = source->value(*handle.store);
    return fdbcode::Ok;
}

int fdb_iGet(TfdbHandle& handle, int item) {
    Item* source = handle.store ? dataItem(*handle.store, item) : nullptr;
    // The value is cut to 16 bits and sign-extended: 70000 reads as 4464, and 40000 as -25536.
    return source ? static_cast<int16_t>(source->value(*handle.store).toInt64()) : 0;
}

int fdb_omCreate(TfdbHandle& handle, int number, const std::string& name, int /*flag*/) {
    if (!handle.store) {
        return fdbcode::NoStore;
    }
    int code = handle.store->create(number, fdbkind::ObjectMask);
    // The name is set only once the item exists, and it is cut to fdbMaxNameLength first.
    if (code <= 0) {
        setItemName(*handle.store, number, cutName(name));
    }
    return code;
}

int fdb_omAddItem(TfdbHandle& handle, int mask, const std::string& name, int type, int i2, int i3, int i4) {
    if (!handle.store) {
        return fdbcode::NoStore;
    }
    if (!handle.store->liveOfKind(mask, fdbkind::ObjectMask)) {
        return missingCode(*handle.store, mask);
    }
    std::string fieldName = cutName(name);
    if (fieldName.empty() || !isFieldType(type)) {
        return fdbcode::BadArgument;
    }
    // Names are compared case-folded: a second field whose name differs only in case gets
    // NameTaken.
    std::string folded = platform::foldNameCase(fieldName);
    // operator[] makes the mask's extra entry if it has none yet.
    SlimVector<MaskField>& fields = handle.store->extras[mask].fields;
    for (const MaskField& field : fields) {
        if (field.foldedName == folded) {
            return fdbcode::NameTaken;
        }
    }
    // Fields keep the order they were added in, which is the order of each object's field links.
    fields.pushBack({std::move(fieldName), std::move(folded), type, i2, i3, i4});
    return fdbcode::Ok;
}

int fdb_oCreate(TfdbHandle& handle, int number, int mask, int /*flag*/) {
    if (!handle.store) {
        return fdbcode::NoStore;
    }
    FdbStore& store = *handle.store;
    if (!store.liveOfKind(mask, fdbkind::ObjectMask)) {
        return missingCode(store, mask);
    }
    int code = store.create(number, fdbkind::Object);
    // On failure nothing has been made yet, so the code is returned as it is.
    if (code > 0) {
        return code;
    }
    // Creating fields may grow the item table, so items are reached by number, not kept.
    store.items[number].body()->mask = store.linkTo(mask);
    // The mask's fields stay where they are while items are made: only a deletion moves them.
    const SlimVector<MaskField>& fields = store.fieldsOf(mask);
    // Exact room for one link per field, since LinkArray reserves exactly.
    store.items[number].body()->links.reserve(fields.size());
    for (const MaskField& maskField : fields) {
        int field = store.allocate(maskField.type);
        // A full store undoes the partly built object: deleteDeep follows the field links made so
        // far, but not the mask link, so the mask stays.
        if (field == 0) {
            store.deleteDeep(number);
            return fdbcode::StoreFull;
        }
        store.items[number].body()->links.pushBack(store.linkTo(field));
    }
    return fdbcode::Ok;
}

int fdb_oGetLinkJ(TfdbHandle& handle, int object, int position, int& item) {
    if (!handle.store) {
        return fdbcode::NoStore;
    }
    FdbStore& store = *handle.store;
    Item* target = store.liveOfKind(object, fdbkind::Object);
    if (!target) {
        return missingCode(store, object);
    }
    const LinkArray& fields = target->body()->links;
    // BadPosition covers an out-of-range position as well as a field whose item was deleted.
    if (position < 0 || static_cast<size_t>(position) >= fields.size() || !store.isLive(fields[position])) {
        return fdbcode::BadPosition;
    }
    item = fields[position].number;
    return fdbcode::Ok;
}

int fdb_oGetLinkN(TfdbHandle& handle, int object, const std::string& name, int& item) {
    if (!handle.store) {
        return fdbcode::NoStore;
    }
    FdbStore& store = *handle.store;
    Item* target = store.liveOfKind(object, fdbkind::Object);
    if (!target) {
        return missingCode(store, object);
    }
    // An object whose mask was deleted has no field names left to look up.
    if (!store.isLive(target->body()->mask)) {
        return fdbcode::NotFound;
    }
    const SlimVector<MaskField>& fields = store.fieldsOf(target->body()->mask.number);
    // Cut and folded just as fdb_omAddItem stores it, so any case of the name matches; the field's
    // index is also its link position.
    std::string folded = platform::foldNameCase(cutName(name));
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].foldedName == folded) {
            // The position is passed on so that the same range and liveness checks apply.
            return fdb_oGetLinkJ(handle, object, static_cast<int>(i), item);
        }
    }
    return fdbcode::NotFound;
}

} // namespace store
