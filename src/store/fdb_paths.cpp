// Path calls of the store: "/"-separated names from a directory, and values kept at paths.
#include "store/item_store.h"

namespace store {
namespace {

// Splits on '/' and skips empty pieces, so "/a//b/" gives {"a", "b"} and "" gives none. For "a/b":
// the first piece ends at 1 and gives "a", start moves to 2, no '/' is found so the end is 3 and
// "b" follows, then start 4 > 3 ends the loop. The <= test lets the last piece be read.
std::vector<std::string> pathNames(const std::string& path) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (end > start) {
            names.push_back(cutName(path.substr(start, end - start)));
        }
        start = end + 1;
    }
    return names;
}

// Links a new item of `kind` named `name` into directory `parent`; 0 when the store is full.
int addNamedItem(FdbStore& store, int parent, const std::string& name, int kind) {
    // A full store makes no item and links nothing.
    int number = store.allocate(kind);
    if (number == 0) {
        return 0;
    }
    setItemName(store, number, name);
    Item& directory = store.items[parent];
    Link link = store.linkTo(number);
    directory.body()->links.pushBack(link);
    // The index learns the name and bumps namesVersion, so cached paths through this directory are
    // redone.
    indexAddedLink(store, parent, link);
    return number;
}

// The directory `name` in directory `parent`, made when missing. AlreadyThere when it existed.
int childDirectory(FdbStore& store, int parent, const std::string& name, int& directory) {
    Item* parentItem = store.liveOfKind(parent, fdbkind::Directory);
    if (!parentItem) {
        return store.isLive(parent) ? fdbcode::WrongKind : fdbcode::NoSuchItem;
    }
    // One path step only: an empty name or one holding '/' is refused.
    if (name.empty() || name.find('/') != std::string::npos) {
        return fdbcode::BadArgument;
    }
    int existing = findNamedLink(store, parent, name);
    // An existing directory is returned with AlreadyThere; an existing item of another kind under
    // the name gives NameTaken.
    if (existing != 0) {
        if (store.items[existing].kind != fdbkind::Directory) {
            return fdbcode::NameTaken;
        }
        directory = existing;
        return fdbcode::AlreadyThere;
    }
    int made = addNamedItem(store, parent, name, fdbkind::Directory);
    if (made == 0) {
        return fdbcode::StoreFull;
    }
    directory = made;
    return fdbcode::Ok;
}

// Walks the first `count` names from `root` and makes any directory that is missing; `count` lets
// fdb_dsWriteV stop before the last name. An error stops the walk, and the directories made before
// it stay.
int forceDirectories(FdbStore& store, const std::vector<std::string>& names, size_t count, int root,
                     int& item) {
    int current = root;
    if (!store.liveOfKind(root, fdbkind::Directory)) {
        return store.isLive(root) ? fdbcode::WrongKind : fdbcode::NoSuchItem;
    }
    for (size_t i = 0; i < count; ++i) {
        // `current` is both the parent passed in and the directory handed back, so each step goes
        // one level down.
        int code = childDirectory(store, current, names[i], current);
        if (code > 0) {
            return code;
        }
    }
    item = current;
    return fdbcode::Ok;
}

// Bool, the integers and text are three families; a stored value read with a default of
// another family was written by something else than the reader (a damaged or foreign file).
int valueFamily(StoreValue::Kind kind) {
    using Kind = StoreValue::Kind;
    // Empty is 0, Bool 1 and Text 3; every other kind, the integers, is 2.
    switch (kind) {
    case Kind::Empty:
        return 0;
    case Kind::Bool:
        return 1;
    case Kind::Text:
        return 3;
    default:
        return 2;
    }
}

int checkPathCall(const TfdbHandle& handle, int pathKind) {
    if (!handle.store) {
        return fdbcode::NoStore;
    }
    // Only fdbPathKind paths are served; any other kind gives BadArgument.
    return pathKind == fdbPathKind ? fdbcode::Ok : fdbcode::BadArgument;
}

} // namespace

int fdb_d2GetR(TfdbHandle& handle, const std::string& path, int& item, int root, int pathKind) {
    // Zeroed first, so every failure leaves 0.
    item = 0;
    if (int code = checkPathCall(handle, pathKind); code > 0) {
        return code;
    }
    FdbStore& store = *handle.store;
    if (!store.liveOfKind(root, fdbkind::Directory)) {
        return store.isLive(root) ? fdbcode::WrongKind : fdbcode::NoSuchItem;
    }
    // A cached entry holds only while namesVersion is unchanged and for the same root and the
    // exact same path text, with no case folding.
    for (const ResolvedStorePath& known : store.resolvedPaths) {
        if (known.namesVersion == store.namesVersion && known.root == root && known.path == path) {
            item = known.item;
            return fdbcode::Ok;
        }
    }
    int current = root;
    for (const std::string& name : pathNames(path)) {
        // Each step needs the current item to be a directory, so a name met under a non-directory
        // gives NotFound; the last name may lead to any kind. An empty path resolves to the root
        // itself.
        current = store.liveOfKind(current, fdbkind::Directory) ? findNamedLink(store, current, name) : 0;
        if (current == 0) {
            return fdbcode::NotFound;
        }
    }
    item = current;
    // The two slots are overwritten in turn, the older one first.
    ResolvedStorePath& kept = store.resolvedPaths[store.nextResolvedPath];
    store.nextResolvedPath = (store.nextResolvedPath + 1) % store.resolvedPaths.size();
    kept.namesVersion = store.namesVersion;
    kept.root = root;
    kept.path = path;
    kept.item = current;
    return fdbcode::Ok;
}

int fdb_dsCreateDir(TfdbHandle& handle, int parent, const std::string& name, int& item, int pathKind) {
    if (int code = checkPathCall(handle, pathKind); code > 0) {
        return code;
    }
    return childDirectory(*handle.store, parent, cutName(name), item);
}

int fdb_dsForceCreateDir(TfdbHandle& handle, const std::string& path, int& item, int root, int pathKind) {
    if (int code = checkPathCall(handle, pathKind); code > 0) {
        return code;
    }
    std::vector<std::string> names = pathNames(path);
    return forceDirectories(*handle.store, names, names.size(), root, item);
}

int fdbq_dsReadV(TfdbHandle& handle, const std::string& path, const StoreValue& def, int root, int pathKind,
                 StoreValue& value) {
    int item = 0;
    int code = fdb_d2GetR(handle, path, item, root, pathKind);
    if (code <= 0) {
        const Item& found = handle.store->items[item];
        // An empty default accepts any family; for example a Bool default against a stored text
        // gives WrongKind.
        const bool otherFamily = !def.isEmpty() && valueFamily(found.valueKind()) != valueFamily(def.kind());
        // A non-data item or a value of another family gives WrongKind, and a data item holding no
        // value gives NotFound.
        code = !isDataKind(found.kind) || otherFamily         ? fdbcode::WrongKind
               : found.valueKind() == StoreValue::Kind::Empty ? fdbcode::NotFound
                                                              : code;
    }
    // On any failure the caller gets the default back.
    value = code <= 0 ? handle.store->items[item].value(*handle.store) : def;
    return code;
}

int fdb_dsWriteV(TfdbHandle& handle, const std::string& path, const StoreValue& value, int root,
                 int pathKind) {
    if (int code = checkPathCall(handle, pathKind); code > 0) {
        return code;
    }
    FdbStore& store = *handle.store;
    std::vector<std::string> names = pathNames(path);
    // An empty path, such as "" or "/", has no name to write to.
    if (names.empty()) {
        return fdbcode::BadArgument;
    }
    int parent = 0;
    // All names but the last are directories, made as needed.
    if (int code = forceDirectories(store, names, names.size() - 1, root, parent); code > 0) {
        return code;
    }
    int item = findNamedLink(store, parent, names.back());
    // A new item is made as a Value; an existing data item is overwritten, and any other kind
    // keeps the name with NameTaken.
    if (item == 0) {
        item = addNamedItem(store, parent, names.back(), fdbkind::Value);
        if (item == 0) {
            return fdbcode::StoreFull;
        }
    } else if (!isDataKind(store.items[item].kind)) {
        return fdbcode::NameTaken;
    }
    store.setValue(item, value);
    return fdbcode::Ok;
}

} // namespace store
