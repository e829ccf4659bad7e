// The error numbers a file, a pipe or a terminal may give, each with the
// number Linux gives it: for a C library that numbers them otherwise (the
// web's, web.cpp), so that "I/O error n" is the same everywhere.
#pragma once

#include <cerrno>

namespace platform {

struct ErrorNumber {
  int platform;
  int on_linux;
};

// clang-format off
inline constexpr ErrorNumber linux_error_numbers[] = {
    {EPERM, 1},      {ENOENT, 2},    {EINTR, 4},     {EIO, 5},          {ENXIO, 6},   {EBADF, 9},
    {EAGAIN, 11},    {ENOMEM, 12},   {EACCES, 13},   {EFAULT, 14},      {EBUSY, 16},  {EEXIST, 17},
    {EXDEV, 18},     {ENODEV, 19},   {ENOTDIR, 20},  {EISDIR, 21},      {EINVAL, 22}, {ENFILE, 23},
    {EMFILE, 24},    {ENOTTY, 25},   {ETXTBSY, 26},  {EFBIG, 27},       {ENOSPC, 28}, {ESPIPE, 29},
    {EROFS, 30},     {EMLINK, 31},   {EPIPE, 32},    {ENAMETOOLONG, 36}, {ENOSYS, 38}, {ELOOP, 40},
    {EOVERFLOW, 75}, {ESTALE, 116},  {EDQUOT, 122},  {ECANCELED, 125},
};
// clang-format on

}  // namespace platform
