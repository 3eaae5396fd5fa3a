// Finding names without regard to letter case at the cost of one lookup, not one folder listing.
// The process keeps, per host folder, an index of its names folded by foldNameCase (name_case.h),
// built by one listing and kept current as the program's own calls create, rename and remove
// entries there.
// - A folder on a local file system (ext4, tmpfs, XFS, btrfs) is watched once it is indexed: the
//   kernel tells of every change to its entries, whoever makes it, before the call that made it
//   returns, and each use of the index first reads what it told. The index is then current at
//   every look, and a name it does not hold is missing without asking the host. One stat every
//   100 ms makes sure the path still leads to the folder watched: a folder above it renamed and
//   another put in its place, or a file system mounted over it, can go unseen that long.
// - Any other folder (FUSE, network) is checked by its identity and change time (one stat) at
//   every use: a folder that someone else changed since is listed again. Two cases can hide a
//   change there: one made in the moment (under a millisecond) between a look at the folder and
//   the look after one of our changes, and, on a host whose clock stamps changes only once a tick
//   (kernels before multigrain time stamps), one within the same tick as the listing. The exact
//   name is always asked for first there, so either can only hide another spelling of a name,
//   never a name as it stands, and the next change to the folder brings it to light.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// How many folder listings this process has made (the index's and listFolder's together): lets
// tests tell that looking names up does not list a folder per name.
uint64_t folderListingCount();

// The first of "<base> (1)<ext>", "<base> (2)<ext>", ... that names no file: a folder of that
// name does not count. `base` is a program path ("D:\Music\Song"); the candidates are looked up
// in the index of their folder, so trying many of them asks the host once, not once each. Like
// any test of a name, the answer holds only at the moment of the test.
std::string firstFreeNumberedPath(std::string_view base, std::string_view ext);

} // namespace platform
