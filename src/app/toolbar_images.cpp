// SPDX-License-Identifier: MIT
#include "app/images.h"

#include <iterator>

// The toolbar's seven images as drawings of 16 x 15 units, so they are sharp at every scale.
// "@ink" is the colour of their outlines, chosen by the toolbar for its own background.
#define QELT_SVG(body)                                                \
    "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='15' " \
    "viewBox='0 0 16 15'><g stroke='@ink' stroke-linejoin='round' "   \
    "stroke-linecap='round'>" body "</g></svg>"

const char* const kToolbarImages[] = {
    // A blank page with a folded corner.
    QELT_SVG("<path d='M3.5 1.5H9.5L12.5 4.5V13.5H3.5Z' fill='#FFFFFF'/>"
             "<path d='M9.5 1.5V4.5H12.5' fill='none'/>"),
    // An open folder with an arrow.
    QELT_SVG("<path d='M1.5 4.5H5L6 5.5H11.5V12.5H1.5Z' fill='#E8B830'/>"
             "<path d='M1.5 12.5L4 7.5H14.5L11.5 12.5Z' fill='#FFE080'/>"
             "<path d='M8.5 3.5C9.5 1.5 11.5 1 13.5 2' fill='none'/>"
             "<path d='M12 0.5L13.5 2L12 3.5' fill='none'/>"),
    // A floppy disk.
    QELT_SVG("<path d='M1.5 1.5H12.5L14.5 3.5V13.5H1.5Z' fill='#3A6FD8'/>"
             "<path d='M4.5 1.5H11.5V5.5H4.5Z' fill='#FFFFFF'/>"
             "<path d='M4.5 9.5H11.5V13.5H4.5Z' fill='#C8C8C8'/>"),
    // A green pencil.
    QELT_SVG("<path d='M2 13L3 9.5L11 1.5L13.5 4L5.5 12Z' fill='#2EA043'/>"
             "<path d='M2 13L3 9.5L5.5 12Z' fill='#F2D3A0'/>"
             "<path d='M9.5 3L12 5.5' fill='none'/>"),
    // A printer with a sheet.
    QELT_SVG("<path d='M4.5 1.5H11.5V6.5H4.5Z' fill='#FFFFFF'/>"
             "<path d='M1.5 6.5H14.5V11.5H1.5Z' fill='#B8B8B8'/>"
             "<path d='M4.5 9.5H11.5V13.5H4.5Z' fill='#FFFFFF'/>"
             "<path d='M12 8H12.5' stroke='#2EA043'/>"),
    // A wrench.
    QELT_SVG("<path d='M2.5 12.5L8.5 6.5' stroke-width='4'/>"
             "<path d='M2.5 12.5L8.5 6.5' stroke='#B8B8B8' stroke-width='2'/>"
             "<path d='M8.3 7.4A3.8 3.8 0 1 1 13.6 2.5L11 5.1L9.9 4.1L12.5 1.4A3.8 3.8 0 0 0 "
             "8.3 7.4Z' fill='#B8B8B8'/>"),
    // An X.
    QELT_SVG("<path d='M3.5 2.5L12.5 11.5M12.5 2.5L3.5 11.5' stroke-width='2.5' fill='none'/>"),
};

const std::size_t kToolbarImageCount = std::size(kToolbarImages);

#undef QELT_SVG
