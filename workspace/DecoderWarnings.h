#pragma once

// The image readers report data they find missing or damaged (a JPEG cut
// short, a bad marker) as warnings, and decode what they can. While one of
// these lives, the warnings of its thread are counted instead of printed:
// a picture read under it is incomplete when it counted any.
class DecoderWarnings {
public:
    DecoderWarnings();
    ~DecoderWarnings();
    DecoderWarnings(const DecoderWarnings&) = delete;
    DecoderWarnings& operator=(const DecoderWarnings&) = delete;
    int count() const { return m_count; }

private:
    int m_count = 0;
    int* m_previous = nullptr;
};
