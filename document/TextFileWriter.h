#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "SaveTarget.h"
#include "TextFiler.h"

// Writes a text file line by line through a buffer, each line followed by
// LF, or by CR LF when CrLfSeen is set. Nothing reaches the target's name
// until Commit: a writer destroyed without it leaves the old file untouched.
class TTextFileWriter : public TTextFiler {
  public:
    // fileSize is the byte count the lines will come to, which TSaveTarget
    // needs before the first byte; recoveryFolder is where a save in place
    // keeps the old bytes first. Raises what TSaveTarget raises.
    TTextFileWriter(const std::string& fileName, std::uint64_t fileSize,
                    const std::string& recoveryFolder = {});

    void SetCrLfSeen(bool crLf) { fCrLfSeen = crLf; }
    // Raises EWriteError when the file takes fewer bytes than given, or when
    // the lines come to more than fileSize.
    void AppendLine(std::string_view text);
    // Begins the file with Utf8ByteOrderMark, before the first line.
    void AppendByteOrderMark();
    void FlushBuffer();
    // Writes out the buffer and puts the file in place; returns its stamp.
    TFileStamp Commit();

  private:
    void Append(std::string_view bytes, bool endLine);

    TSaveTarget fTarget;
};
