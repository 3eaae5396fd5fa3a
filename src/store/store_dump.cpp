/*
 * Prints a store as an indented tree for reading. Starting from item 1, each item gets one line
 * with its number, kind, name and a summary, and the items it links to are printed below it, one
 * level deeper. TreePrinter walks with its own stack of Pending entries, and keeps one shown-flag
 * per item, so each item is printed in full once and a later link to it prints only its number.
 * After the root's tree, dumpStore prints every live item the walk did not reach under an
 * "unlinked items:" heading, each as its own tree, using the same flags so nothing is printed
 * twice.
 */
#include "store/store_dump.h"

#include "store/item_store.h"

#include <algorithm>
#include <cstdio>

namespace store {
namespace {

// Past this depth the indent stops growing and a tag names the depth instead: depth 45 gives 80
// spaces, then "[level 45] ".
constexpr int maxIndentLevel = 40;

// One link waiting on the stack, with the depth it is printed at and the label shown before it.
struct Pending {
    Link link;
    int depth;
    std::string label; // an object's field name
};

// For example, 1 gives "1 link" and 0 gives "0 links".
std::string plural(size_t count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

std::string valueText(const StoreValue& value) {
    if (value.isEmpty()) {
        return "empty";
    }
    // Text is quoted and escaped, so quotes and control bytes in it cannot break the line.
    std::string shown = value.kind() == StoreValue::Kind::Text ? quoteText(value.toText()) : value.toText();
    return std::string(kindName(value.kind())) + " " + shown;
}

std::string itemLine(const FdbStore& store, int number) {
    const Item& item = store.items[number];
    const std::string& name = itemName(store, number);
    std::string named = name.empty() ? "" : " " + quoteText(name);
    std::string line = std::to_string(number) + " ";
    switch (item.kind) {
    case fdbkind::Directory:
        return line + "directory" + named + " (" + (number == 1 ? "root, " : "") +
               plural(item.body()->links.size(), "link") + ")";
    case fdbkind::LinkList:
        return line + "list" + named + " (" + plural(item.body()->links.size(), "link") + ")";
    case fdbkind::ObjectMask:
        return line + "mask" + named + " (" + plural(store.fieldsOf(number).size(), "field") + ")";
    case fdbkind::Object:
        // A mask link that is not live is shown as mask 0.
        return line + "object" + named + " of mask " +
               std::to_string(store.isLive(item.body()->mask) ? item.body()->mask.number : 0) + " (" +
               plural(item.body()->links.size(), "field") + ")";
    case fdbkind::Text:
        return line + "text" + named + " = " + valueText(item.value(store));
    default:
        return line + "value" + named + " = " + valueText(item.value(store));
    }
}

// The names an object's fields are shown with: its mask's field names, where there is one.
std::vector<std::string> fieldLabels(const FdbStore& store, const Item& object) {
    // There is one label for each link. Links beyond the mask's fields, or every link when there
    // is no live mask, keep an empty label, and an empty label prints nothing.
    std::vector<std::string> labels(object.body()->links.size());
    if (store.isLive(object.body()->mask)) {
        const auto& fields = store.fieldsOf(object.body()->mask.number);
        for (size_t i = 0; i < labels.size() && i < fields.size(); ++i) {
            labels[i] = fields[i].name;
        }
    }
    return labels;
}

class TreePrinter {
public:
    TreePrinter(const FdbStore& store, std::ostream& out)
        : m_store(store), m_out(out), m_shown(store.items.size(), false) {}

    bool shown(int number) const { return m_shown[number]; }

    void print(int number) {
        // An explicit stack instead of recursion, so a very deep chain of items cannot exhaust the
        // call stack.
        std::vector<Pending> pending{{m_store.linkTo(number), 0, {}}};
        while (!pending.empty()) {
            Pending next = std::move(pending.back());
            pending.pop_back();
            printOne(next, pending);
        }
    }

private:
    void printOne(const Pending& entry, std::vector<Pending>& pending) {
        std::string prefix(2 * std::min(entry.depth, maxIndentLevel), ' ');
        if (entry.depth > maxIndentLevel) {
            prefix += "[level " + std::to_string(entry.depth) + "] ";
        }
        if (!entry.label.empty()) {
            prefix += entry.label + ": ";
        }
        int number = entry.link.number;
        if (!m_store.isLive(entry.link)) {
            m_out << prefix << "(empty link)\n";
            return;
        }
        // This check also stops a walk along links that lead back to an item already printed.
        if (m_shown[number]) {
            m_out << prefix << number << " (shown above)\n";
            return;
        }
        m_shown[number] = true;
        m_out << prefix << itemLine(m_store, number) << '\n';
        const Item& item = m_store.items[number];
        if (item.kind == fdbkind::ObjectMask) {
            for (const MaskField& field : m_store.fieldsOf(number)) {
                m_out << prefix << "  field " << quoteText(field.name) << " type " << field.type << " ("
                      << field.i2 << ", " << field.i3 << ", " << field.i4 << ")\n";
            }
            return;
        }
        // Value items have no body and so no links.
        if (!item.body()) {
            return;
        }
        std::vector<std::string> labels;
        if (item.kind == fdbkind::Object) {
            labels = fieldLabels(m_store, item);
        }
        const auto& links = item.body()->links;
        // The links are pushed last to first, so the first link is popped first. Each child is
        // pushed on top, so its whole subtree prints before its next sibling.
        for (size_t i = links.size(); i-- > 0;) {
            pending.push_back({links[i], entry.depth + 1, labels.empty() ? std::string() : labels[i]});
        }
    }

    const FdbStore& m_store;
    std::ostream& m_out;
    std::vector<bool> m_shown;
};

} // namespace

std::string quoteText(const std::string& text) {
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            // Room for four characters, such as "\x09" for a tab, plus the terminating zero. Bytes
            // of 0x80 and above pass through unchanged.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            quoted += escape;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

void dumpStore(const TfdbHandle& handle, std::ostream& out) {
    if (!handle.store) {
        out << "(no store)\n";
        return;
    }
    const FdbStore& store = *handle.store;
    TreePrinter printer(store, out);
    if (store.isLive(1)) {
        printer.print(1);
    }
    bool headed = false;
    // Item 1 is skipped because it is the root. Items already printed inside an earlier unlinked
    // item's tree are skipped as well.
    for (size_t n = 2; n < store.items.size(); ++n) {
        if (store.isLive(static_cast<int>(n)) && !printer.shown(static_cast<int>(n))) {
            if (!headed) {
                out << "unlinked items:\n";
                headed = true;
            }
            printer.print(static_cast<int>(n));
        }
    }
}

} // namespace store
