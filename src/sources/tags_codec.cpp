/*
 * Writes and reads one TrackTags record: putTags sets a bit of a u16 mask for each field present
 * and writes only those fields, getTags reads the mask and fills only the marked fields, and
 * skipTags passes over the same bytes. All three must agree on each field's size and on the order
 * in which they are written. If one changes and the others do not, every field after the change is
 * misread.
 */
#include "sources/tags_codec.h"

namespace sources {
namespace {

// Each field is one bit of the stored mask, so renumbering a bit makes records already written
// read wrongly.
enum Field : uint16_t {
    Artist = 1 << 0,
    Title = 1 << 1,
    Album = 1 << 2,
    Track = 1 << 3,
    Disc = 1 << 4,
    Year = 1 << 5,
    LengthMs = 1 << 6,
    Bitrate = 1 << 7,
    SampleRate = 1 << 8,
    Channels = 1 << 9,
    Reason = 1 << 10,
};

} // namespace

void putTags(TagsWriter& out, const TrackTags& tags) {
    uint16_t present = 0;
    // An absent field adds nothing: for a record with only a title and a track, the mask is 2 | 8
    // = 10.
    const auto mark = [&present](bool has, Field field) { present |= has ? field : 0; };
    mark(tags.artist.has_value(), Artist);
    mark(tags.title.has_value(), Title);
    mark(tags.album.has_value(), Album);
    mark(tags.track.has_value(), Track);
    mark(tags.disc.has_value(), Disc);
    mark(tags.year.has_value(), Year);
    mark(tags.lengthMs.has_value(), LengthMs);
    mark(tags.bitrate.has_value(), Bitrate);
    mark(tags.sampleRate.has_value(), SampleRate);
    mark(tags.channels.has_value(), Channels);
    // An empty reason counts as none and is not written, so it also reads back as empty.
    mark(!tags.noTagsReason.empty(), Reason);
    out.put<uint16_t>(present);
    for (const auto* text : {&tags.artist, &tags.title, &tags.album}) {
        if (*text) {
            out.text(**text);
        }
    }
    for (const auto* number : {&tags.track, &tags.disc, &tags.year}) {
        if (*number) {
            out.put<int32_t>(**number);
        }
    }
    if (tags.lengthMs) {
        out.put<int64_t>(*tags.lengthMs);
    }
    for (const auto* number : {&tags.bitrate, &tags.sampleRate, &tags.channels}) {
        if (*number) {
            out.put<int32_t>(**number);
        }
    }
    if (!tags.noTagsReason.empty()) {
        out.text(tags.noTagsReason);
    }
}

TrackTags getTags(TagsReader& in) {
    const auto present = in.get<uint16_t>();
    TrackTags tags;
    const auto text = [&](Field field, std::optional<std::string>& to) {
        if (present & field) {
            to = in.text();
        }
    };
    const auto number = [&](Field field, std::optional<int>& to) {
        if (present & field) {
            to = in.get<int32_t>();
        }
    };
    text(Artist, tags.artist);
    text(Title, tags.title);
    text(Album, tags.album);
    number(Track, tags.track);
    number(Disc, tags.disc);
    number(Year, tags.year);
    if (present & LengthMs) {
        tags.lengthMs = in.get<int64_t>();
    }
    number(Bitrate, tags.bitrate);
    number(SampleRate, tags.sampleRate);
    number(Channels, tags.channels);
    if (present & Reason) {
        tags.noTagsReason = in.text();
    }
    return tags;
}

bool skipTags(TagsReader& in) {
    const auto present = in.get<uint16_t>();
    for (const Field field : {Artist, Title, Album}) {
        if (present & field) {
            in.textView();
        }
    }
    // Bitrate, sample rate and channels are passed over before the length, unlike getTags. This
    // works because nothing is kept and each number's size is fixed, so only the total byte count
    // must match.
    for (const Field field : {Track, Disc, Year, Bitrate, SampleRate, Channels}) {
        if (present & field) {
            in.get<int32_t>();
        }
    }
    if (present & LengthMs) {
        in.get<int64_t>();
    }
    if (present & Reason) {
        in.textView();
    }
    return in.ok();
}

} // namespace sources
