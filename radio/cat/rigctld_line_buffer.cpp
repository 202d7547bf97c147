// Bounded line splitting for the rigctld connection.
#include "rigctld_line_buffer.h"

namespace movra::cat {

QList<QByteArray> RigctldLineBuffer::append(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', from);
        const qsizetype end = newline < 0 ? bytes.size() : newline;
        if (!skippingToNewline_) {
            // The bound is checked before appending, so a line of exactly kMaxLineBytes is kept
            // and one byte more drops it. Each overlong line is counted once, because skipping
            // ends only at a newline, which may arrive in a later call.
            if (partial_.size() + (end - from) > kMaxLineBytes) {
                partial_.clear();
                skippingToNewline_ = true;
                ++droppedLines_;
            } else {
                partial_.append(bytes.constData() + from, end - from);
            }
        }
        if (newline < 0)
            break;
        // An empty line yields an empty entry; carriage returns are kept.
        if (!skippingToNewline_)
            lines.append(partial_);
        partial_.clear();
        skippingToNewline_ = false;
        from = newline + 1;
    }
    return lines;
}

void RigctldLineBuffer::clear()
{
    // droppedLines_ is left as it is.
    partial_.clear();
    skippingToNewline_ = false;
}

} // namespace movra::cat
