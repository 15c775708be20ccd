// Records of the error stack, shared by the stack and its listing.
//
// Every record is an area of pool 3 placed against the reserve record, in
// 8-byte units: the record numbered n starts 8 (n - 1) bytes after the start
// of the reserve record, so the reserve is record 1. Byte 0 of an allocated
// record holds its work-table handle and byte 4 the next record of its chain
// (0 ends a chain). All fields are 4-byte integers unless stated.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kov::sys::errs {

constexpr std::size_t kHandle = 0;
constexpr std::size_t kNext = 4;

// Error record, 64 bytes (also the reserve record).
constexpr std::size_t kErrorBytes = 64;
constexpr std::size_t kSequence = 8;
constexpr std::size_t kErrorSpare = 12;   // 4 bytes, not used
constexpr std::size_t kName = 16;      // 16 characters
constexpr std::size_t kComment = 32;   // 8 characters
constexpr std::size_t kErrorSpare2 = 40;  // 8 bytes, not used
constexpr std::size_t kCode = 48;
constexpr std::size_t kCommentCode = 52;
constexpr std::size_t kFirstList = 56;
constexpr std::size_t kFirstLabel = 60;
constexpr int32_t kNameLen = 16;
constexpr int32_t kCommentLen = 8;

// Item list, 16 bytes.
constexpr std::size_t kListBytes = 16;
constexpr std::size_t kListType = 8;
constexpr std::size_t kFirstItem = 12;

// Data item, 24 bytes followed by the values (rounded up to 8 bytes).
constexpr std::size_t kItemHeader = 24;
constexpr std::size_t kElementSize = 8;
constexpr std::size_t kElementCount = 12;
constexpr std::size_t kIdLength = 16;
constexpr std::size_t kIdRecord = 20;
constexpr std::size_t kValues = 24;

// Label, 24 bytes followed by the text (rounded up to 8 bytes).
constexpr std::size_t kLabelHeader = 24;
constexpr std::size_t kLabelType = 8;
constexpr std::size_t kLabelItem = 12;
constexpr std::size_t kLabelLength = 16;
constexpr std::size_t kLabelSpare = 20;  // 4 bytes, not used
constexpr std::size_t kLabelText = 24;

// Identifier record: the handle, then the identifier bytes from byte 4; 8
// bytes plus the identifier rounded up to 8.
constexpr std::size_t kIdBytes = 4;
constexpr std::size_t kIdHeader = 8;

// The first byte of record n (n != 0).
unsigned char* record(int32_t n);
int32_t field(int32_t n, std::size_t offset);

// The cursors: current error, list, item and label (record numbers or 0).
int32_t current_error();
int32_t current_list();
int32_t current_item();
// The first label of the current error that names `item`, or 0.
int32_t label_of(int32_t item);

}  // namespace kov::sys::errs
