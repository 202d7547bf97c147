// Splits the byte stream of a rigctld connection into lines, with a bound on text that never
// ends a line: past the bound the partial line is dropped and reading resumes after the next
// newline, so a misbehaving server cannot grow memory or pair a fragment with a command.
#pragma once

#include <QByteArray>
#include <QList>

namespace movra::cat {

class RigctldLineBuffer {
public:
    // Longest line kept, newline excluded.
    static constexpr int kMaxLineBytes = 4096;

    // Adds received bytes and returns every line completed by them, without the newline.
    QList<QByteArray> append(const QByteArray& bytes);
    // Forgets the partial line and any pending resynchronisation.
    void clear();
    // Number of overlong lines dropped so far.
    int droppedLines() const { return droppedLines_; }

private:
    QByteArray partial_;
    bool skippingToNewline_ = false;
    int droppedLines_ = 0;
};

} // namespace movra::cat
