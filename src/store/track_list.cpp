/*
 * Keeps a list of track entries in the item database. Each entry is an object made from the track
 * mask, with one field per TrackField, and the list links to those objects by position. Public
 * functions first find the list through listNumber and turn a position into an object number, so a
 * missing list reads as empty and a write reports NotFound. Entries are read field by field into a
 * TrackEntry and written the same way through StoreValue. createTrackListLayout must have made the
 * folder and mask before appendTrackEntry can add anything.
 */
#include "store/track_list.h"

#include <algorithm>

namespace store {
namespace {

constexpr int fieldCount = 5;

// The item number of "list", or 0.
int listNumber(TfdbObject& listDb) {
    int number = 0;
    return listDb.DSystem.Resolve(trackListPath, number) > 0 ? 0 : number;
}

// The object at `position` of "list", or 0.
int entryNumber(TfdbObject& listDb, int position) {
    int list = listNumber(listDb);
    return list > 0 ? fdb_tlGet(listDb.Handle, list, position) : 0;
}

// Opens the entry object, finds the field's item by the field's integer value and reads it into a
// default, empty StoreValue.
StoreValue fieldValue(TfdbObject& listDb, int entry, TrackField field) {
    TfdbItem object(listDb, entry);
    TfdbItem item(listDb, object.AsObject.FieldIndex(static_cast<int>(field)));
    StoreValue value;
    item.GetValue(value);
    return value;
}

void writeField(TfdbObject& listDb, int entry, TrackField field, const StoreValue& value) {
    TfdbItem object(listDb, entry);
    TfdbItem item(listDb, object.AsObject.FieldIndex(static_cast<int>(field)));
    item.SetValue(value);
}

// The text fields and Size are always set, reading as "" and 0 when missing through StoreValue's
// conversions. Len stays unset when its field is empty, so a stored 0 and a missing length remain
// distinguishable.
TrackEntry entryAt(TfdbObject& listDb, int entry) {
    TrackEntry track;
    track.OrigFileName = fieldValue(listDb, entry, TrackField::OrigFileName).toText();
    track.FileName = fieldValue(listDb, entry, TrackField::FileName).toText();
    track.Desc = fieldValue(listDb, entry, TrackField::Desc).toText();
    track.Size = fieldValue(listDb, entry, TrackField::Size).toInt64();
    StoreValue len = fieldValue(listDb, entry, TrackField::Len);
    if (!len.isEmpty()) {
        track.Len = len.toInt32();
    }
    return track;
}

} // namespace

// field must be one of the five TrackField values; the index is not checked.
std::string_view trackFieldName(TrackField field) {
    static constexpr std::string_view names[fieldCount] = {"OrigFileName", "FileName", "Desc", "Size", "Len"};
    return names[static_cast<int>(field)];
}

StoreValue sizeValue(int64_t size) {
    // -1 is stored as an Int8 and any other size as an Int64. Both read back through toInt64 as
    // the same number, so entryAt sees -1 either way.
    return size == -1 ? StoreValue::fromInt8(-1) : StoreValue::fromInt64(size);
}

int createTrackListLayout(TfdbObject& listDb) {
    listDb.DSystem.CreateDir("", trackListPath);
    int mask =
        listDb.CreateObjectMask(trackMaskPath, {"OrigFileName", "FileName", "Desc", "Size", 7, "Len", 6}, 1);
    listDb.NewItemRef(mask)->AddToList(1);
    return mask;
}

// entry is taken by value so its strings can be moved into the stored values.
int appendTrackEntry(TfdbObject& listDb, TrackEntry entry) {
    int mask = 0;
    int list = listNumber(listDb);
    // Both the list and the mask must exist, which createTrackListLayout provides; otherwise
    // nothing is created.
    if (list == 0 || listDb.DSystem.Resolve(trackMaskPath, mask) > 0) {
        return fdbcode::NotFound;
    }
    int number = 0;
    int code = listDb.CreateObject(mask, number, 0);
    // A positive code is a failure from CreateObject and is passed back as is; a non-positive code
    // falls through and is also the final result.
    if (code > 0) {
        return code;
    }
    writeField(listDb, number, TrackField::OrigFileName, StoreValue::fromText(std::move(entry.OrigFileName)));
    writeField(listDb, number, TrackField::FileName, StoreValue::fromText(std::move(entry.FileName)));
    writeField(listDb, number, TrackField::Desc, StoreValue::fromText(std::move(entry.Desc)));
    writeField(listDb, number, TrackField::Size, sizeValue(entry.Size));
    if (entry.Len) {
        writeField(listDb, number, TrackField::Len, StoreValue::fromInt32(*entry.Len));
    }
    TfdbItem(listDb, list).AsTLinks.Add(number);
    return code;
}

int trackCount(TfdbObject& listDb) {
    int list = listNumber(listDb);
    return list > 0 ? fdb_tlCount(listDb.Handle, list) : 0;
}

bool readTrackEntry(TfdbObject& listDb, int position, TrackEntry& entry) {
    int number = entryNumber(listDb, position);
    if (number <= 0) {
        return false;
    }
    entry = entryAt(listDb, number);
    return true;
}

void forEachTrackEntry(TfdbObject& listDb,
                       const std::function<void(int position, const TrackEntry&)>& visit) {
    int list = listNumber(listDb);
    // count is read once, so entries that visit adds are not visited. A position whose link is not
    // an object gives visit an empty TrackEntry instead of being skipped, so positions stay in
    // step with trackCount.
    int count = list > 0 ? fdb_tlCount(listDb.Handle, list) : 0;
    for (int position = 0; position < count; ++position) {
        int number = fdb_tlGet(listDb.Handle, list, position);
        visit(position, number > 0 ? entryAt(listDb, number) : TrackEntry{});
    }
}

StoreValue readTrackField(TfdbObject& listDb, int position, TrackField field) {
    int number = entryNumber(listDb, position);
    return number > 0 ? fieldValue(listDb, number, field) : StoreValue{};
}

int setTrackField(TfdbObject& listDb, int position, TrackField field, const StoreValue& value) {
    int number = entryNumber(listDb, position);
    if (number <= 0) {
        return fdbcode::NotFound;
    }
    writeField(listDb, number, field, value);
    return fdbcode::Ok;
}

int removeTrackEntries(TfdbObject& listDb, std::vector<int> positions) {
    int list = listNumber(listDb);
    if (list == 0) {
        return fdbcode::NotFound;
    }
    // Highest first with duplicates dropped: {2, 0, 2} becomes {2, 0}. Each position is then read
    // and deleted once, and handling a high position never moves a lower one still waiting.
    std::sort(positions.begin(), positions.end(), std::greater<>());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    TfdbItem links(listDb, list);
    for (int position : positions) {
        // The object number is read before its link is deleted.
        int entry = fdb_tlGet(listDb.Handle, list, position);
        links.AsTLinks.Delete(position);
        // Nothing reaches a removed entry any more; deleting it keeps the store from growing
        // with every removal during a long session.
        if (entry > 0) {
            fdb_DeleteEx(listDb.Handle, entry, fdbDeleteAll);
        }
    }
    fdb_tlRemoveNulls(listDb.Handle, list);
    return fdbcode::Ok;
}

// order[i] is the old position of the entry that ends up at position i: with three entries, {2, 0,
// 1} puts the old third first. order must be a permutation of 0 to count-1; a length mismatch or
// an out-of-range or repeated position returns false before the list is touched.
bool reorderTrackEntries(TfdbObject& listDb, const std::vector<int>& order) {
    const int list = listNumber(listDb);
    const int count = list > 0 ? fdb_tlCount(listDb.Handle, list) : 0;
    if (list == 0 || static_cast<int>(order.size()) != count) {
        return false;
    }
    std::vector<int> entries(order.size());
    std::vector<bool> seen(order.size(), false);
    for (size_t i = 0; i < order.size(); ++i) {
        const int from = order[i];
        if (from < 0 || from >= count || seen[static_cast<size_t>(from)]) {
            return false;
        }
        seen[static_cast<size_t>(from)] = true;
        entries[i] = fdb_tlGet(listDb.Handle, list, from);
    }
    // Object numbers were gathered first because clearing the links loses the old positions; the
    // emptied list then gets the entries added back in the new order.
    for (int position = 0; position < count; ++position) {
        fdb_tlDelete(listDb.Handle, list, position);
    }
    fdb_tlRemoveNulls(listDb.Handle, list);
    for (int entry : entries) {
        fdb_tlAdd(listDb.Handle, list, entry);
    }
    return true;
}

void rebuildTrackList(TfdbObject& listDb) {
    // Deletes the list folder and everything in it, then removes null links from list 1, the list
    // createTrackListLayout adds the mask to, and makes a fresh empty folder.
    listDb.DSystem.ItemByPath(std::string(trackListPath) + "/")->Delete(fdbDeleteAll);
    fdb_tlRemoveNulls(listDb.Handle, 1);
    listDb.DSystem.CreateDir("", trackListPath);
}

} // namespace store
