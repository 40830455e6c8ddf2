/*
 * Codes bytes with an adaptive tree. Coder and decoder start from the same tree and splay it the
 * same way after each byte, so their trees stay equal. Encode and Decode each build a fresh coder
 * and pack bits from bit 0 of each byte up. Damaged input throws EBRError.
 */
#include "bandreport/pages/brcompress.h"

#include "bandreport/pages/brerror.h"

#include <vector>

namespace kx {

TBRCompress::TBRCompress() {
    InitTree();
}

// Lays the tree out as a heap: node n has children 2n+1 and 2n+2 and parent (n-1)/2. Nodes 0-255
// are inner nodes, leaf 256+b stands for byte b, and node 512, right child of 255, stands for no
// byte.
void TBRCompress::InitTree() {
    for (int node = 1; node < kNodes; ++node)
        parent_[node] = uint8_t((node - 1) / 2);
    for (int node = 0; node < kInner; ++node) {
        left_[node] = uint16_t(2 * node + 1);
        right_[node] = uint16_t(2 * node + 2);
    }
}

// Each step swaps node a with its parent's sibling, lifting a one level, then carries on from the
// grandparent. It stops once the parent or the grandparent is the root.
void TBRCompress::Splay(int byte) {
    int a = byte + kInner;
    for (;;) {
        const int b = parent_[a];
        if (b == 0)
            return;
        const int g = parent_[b];
        int u;
        if (left_[g] == b) {
            u = right_[g];
            right_[g] = uint16_t(a);
        } else {
            u = left_[g];
            left_[g] = uint16_t(a);
        }
        if (left_[b] == a)
            left_[b] = uint16_t(u);
        else
            right_[b] = uint16_t(u);
        parent_[a] = uint8_t(g);
        parent_[u] = uint8_t(b);
        a = g;
        if (a == 0)
            return;
    }
}

// The path is gathered from leaf to root and written from root to leaf, a 1 for each right turn; a
// full byte is flushed once bit 7 is written.
void TBRCompress::EncodeByte(int byte, QByteArray& out) {
    std::vector<bool> path;
    for (int node = byte + kInner; node != 0; node = parent_[node])
        path.push_back(right_[parent_[node]] == node);
    for (auto bit = path.rbegin(); bit != path.rend(); ++bit) {
        if (*bit)
            outputByte_ = uint8_t(outputByte_ | (1u << bitPosition_));
        if (bitPosition_ == 7) {
            out.append(char(outputByte_));
            bitPosition_ = 0;
            outputByte_ = 0;
        } else {
            ++bitPosition_;
        }
    }
    Splay(byte);
}

int TBRCompress::DecodeByte(const char* coded, qsizetype codedSize, qsizetype& next) {
    int node = 0;
    do {
        if (bitPosition_ == 7) {
            if (next >= codedSize)
                throw EBRError(QStringLiteral("Compressed page data ends too early"));
            inputByte_ = uint8_t(coded[next++]);
            bitPosition_ = 0;
        } else {
            ++bitPosition_;
        }
        node = (inputByte_ & (1u << bitPosition_)) ? right_[node] : left_[node];
    } while (node < kInner);
    // Node 512 is a leaf that no byte maps to, so reaching it means the input is corrupt.
    if (node == kNodes - 1)
        throw EBRError(QStringLiteral("Compressed page data holds an unknown code"));
    const int byte = node - kInner;
    Splay(byte);
    return byte;
}

QByteArray TBRCompress::Encode(const QByteArray& plain) {
    TBRCompress coder;
    QByteArray out;
    out.reserve(plain.size());
    for (char byte : plain)
        coder.EncodeByte(uint8_t(byte), out);
    if (coder.bitPosition_ != 0)
        out.append(char(coder.outputByte_));
    return out;
}

QByteArray TBRCompress::Decode(const char* coded, qsizetype codedSize, qsizetype count,
                               qsizetype* consumed) {
    TBRCompress coder;
    // Starting at 7 makes the first bit read load the first coded byte.
    coder.bitPosition_ = 7;
    QByteArray plain;
    // Each decoded byte takes at least one bit, so no more than 8 bytes can come from each coded
    // byte.
    plain.reserve(qMin(count, 8 * codedSize));
    qsizetype next = 0;
    for (qsizetype i = 0; i < count; ++i)
        plain.append(char(coder.DecodeByte(coded, codedSize, next)));
    if (consumed)
        *consumed = next;
    return plain;
}

} // namespace kx
