// Queries of the file system: what a path is, and which names a directory holds.
#pragma once

enum class FileKind { kRegular, kDirectory, kOther };

// The attribute query: the kind of object a path names, following symbolic links. False when
// the path names nothing (or cannot be queried).
bool QueryFileKind(const char* path, FileKind& kind);

// True when a directory entry bears exactly this path's name (a dangling link included).
bool EntryExists(const char* path);

// Calls `visit` with the name of each entry of `directory` but "." and "..". False when the
// directory cannot be read.
using DirectoryVisitor = void (*)(const char* name, void* context);
bool VisitDirectory(const char* directory, DirectoryVisitor visit, void* context);
