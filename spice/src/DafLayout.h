// The fixed layout of a DAF file that its reader and its writers share: the size of a record in
// bytes and in double words, the characters a comment record holds, where the file record keeps
// the first summary record, the last one, the first free address, the binary format and the FTP
// validation string, and the character that ends the comment area.
#ifndef DAF_LAYOUT_H
#define DAF_LAYOUT_H

namespace spice {

constexpr int kDafRecordBytes = 1024;
constexpr int kDafWordsPerRecord = 128;
constexpr int kDafCharactersPerRecord = 1000;
constexpr int kDafForwardOffset = 76;
constexpr int kDafBackwardOffset = 80;
constexpr int kDafFreeOffset = 84;
constexpr int kDafFormatOffset = 88;
constexpr int kDafFtpOffset = 699;
constexpr char kDafEndOfComments = '\x04';

} // namespace spice

#endif
