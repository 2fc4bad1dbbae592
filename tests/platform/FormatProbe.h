#pragma once

// A picture-format plugin linked into the platform tests. It reads nothing;
// it counts the times Qt asked it whether it recognises a picture by its
// content, which Qt does of every plugin when no format is named.
namespace FormatProbe
{
int askedByContent();
} // namespace FormatProbe
