// SPDX-License-Identifier: MIT
#include "app/images.h"

// Seven 16 x 15 buttons side by side: new page, open folder, floppy disk, pencil,
// printer, wrench, black X.
const char* const kToolbarStrip[] = {"112 15 8 1",
                                     ". c None",
                                     "G c #008000",
                                     "b c #000080",
                                     "g c #C0C0C0",
                                     "k c #000000",
                                     "r c #FF0000",
                                     "w c #FFFFFF",
                                     "y c #FFFF00",
                                     "............................................................."
                                     "...................................................",
                                     "..kkkkkkkk...............kkk.....kkkkkkkkkkkkk............."
                                     "kk.......kkkkkkkk...............kkk..................",
                                     "..kwwwwwwkk.............k...k.k..kbkwwwwwwwkbk............"
                                     "krrk......kwwwwwwk..............kgggk...kk.......kk...",
                                     "..kwwwwwwkwk.................kk..kbkwwwwwwwkbk..........."
                                     "kGkrrk.....kwkkkkwk.............kggk.....kkk.....kkk...",
                                     "..kwwwwwwkkkk....kkk........kkk..kbkwwwwwwwkbk.........."
                                     "kGGGkk......kwwwwwwk.............kgk..k....kkk...kkk....",
                                     "..kwwwwwwwwwk...kyyykkkkkkk......kbkwwwwwwwkbk........."
                                     "kGGGGk.....kkkkkkkkkkkk...........kggkkgk....kkk.kkk.....",
                                     "..kwwwwwwwwwk...kywywywywyk......kbbkkkkkkkbbk........kGGGGk."
                                     "....kggggggggggggk.........kggggggk.....kkkkk......",
                                     "..kwwwwwwwwwk...kwywykkkkkkkkk...kbbbbbbbbbbbk.......kGGGGk.."
                                     "....kggggggggggGgk........kgggkkkk.......kkk.......",
                                     "..kwwwwwwwwwk...kywykyyyyyyyyk...kbbkkkkkkkbbk......kGGGGk..."
                                     "....kggggggggggggk.......kgggk..........kkkkk......",
                                     "..kwwwwwwwwwk...kwykyyyyyyyyk....kbbkggkwwkbbk.....kyGGGk...."
                                     "....kkkkkkkkkkkkkk......kgggk..........kkk.kkk.....",
                                     "..kwwwwwwwwwk...kykyyyyyyyyk.....kbbkggkwwkbbk.....kyyGk....."
                                     "....kgkwwwwwwwwkgk.....kgggk..........kkk...kkk....",
                                     "..kwwwwwwwwwk...kkyyyyyyyyk......kbbkggkwwkbbk....kkyyk......"
                                     ".....kkwkkkkkwwkk.....kgggk..........kkk.....kkk...",
                                     "..kwwwwwwwwwk...kkkkkkkkkkk.......kkkkkkkkkkkk....kkkk......."
                                     ".......kwwwwwwk......kgggk...........kk.......kk...",
                                     "..kkkkkkkkkkk.....................................kk........."
                                     ".......kkkkkkkk......kkkk..........................",
                                     "............................................................."
                                     "..................................................."};

// The program: a graph window with a measured curve.
const char* const kAppIcon[] = {"32 32 6 1",
                                ". c None",
                                "B c #0000FF",
                                "b c #000080",
                                "g c #C0C0C0",
                                "k c #000000",
                                "w c #FFFFFF",
                                "................................",
                                "................................",
                                "................................",
                                ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.",
                                ".kbbbbbbbbbbbbbbbbbbbbbbbbbbbbk.",
                                ".kbbbbbbbbbbbbbbbbbbbbbbbbbbbbk.",
                                ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwwk.",
                                ".kwwggggggggggggggggggggggggwwk.",
                                ".kwwgwwwwgwwwwwgwwwwwgwwwwwgwwk.",
                                ".kwwgwwwwgwwwwwgwwwwwgwwwwwgwwk.",
                                ".kwwgwwwwgwwwwBBwwwwwgwwwwwgwwk.",
                                ".kwwgggggggggBBBggggggggggggwwk.",
                                ".kwwgwwwwgwwwBwgBwwwwgwwwwwgwwk.",
                                ".kwwgwwwwgwwBwwgBBwwwgwwwwwgwwk.",
                                ".kwwgwwwwgwwBwwgwBwwwgwwwwwgwwk.",
                                ".kwwgwwwwgwBwwwgwwBwwgwwwwwgwwk.",
                                ".kwwgggggggBggggggBgggggggggwwk.",
                                ".kwwgwwwwgBwwwwgwwwBwgwwwwwgwwk.",
                                ".kwwgwwwwBBwwwwgwwwBBgwwwwwgwwk.",
                                ".kwwgwwwBBwwwwwgwwwwBBwwwwwgwwk.",
                                ".kwwBBBBBggggggggggggBBBBBBBwwk.",
                                ".kwwBBBBwgwwwwwgwwwwwgBBBBBBwwk.",
                                ".kwwgwwwwgwwwwwgwwwwwgwwwwwgwwk.",
                                ".kwwgwwwwgwwwwwgwwwwwgwwwwwgwwk.",
                                ".kwwgwwwwgwwwwwgwwwwwgwwwwwgwwk.",
                                ".kwwggggggggggggggggggggggggwwk.",
                                ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwwk.",
                                ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwwk.",
                                ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.",
                                "................................",
                                "................................",
                                "................................"};

// A measurement file: a page with a curve on it.
const char* const kDocIcon[] = {"32 32 5 1",
                                ". c None",
                                "B c #0000FF",
                                "g c #C0C0C0",
                                "k c #000000",
                                "w c #FFFFFF",
                                "................................",
                                ".....kkkkkkkkkkkkkkkkk..........",
                                ".....kwwwwwwwwwwwwwwwkk.........",
                                ".....kwwwwwwwwwwwwwwwkwk........",
                                ".....kwwwwwwwwwwwwwwwkwwk.......",
                                ".....kwwwwwwwwwwwwwwwkwwwk......",
                                ".....kwwwwwwwwwwwwwwwkkkkkk.....",
                                ".....kwwwwwwwwwwwwwwwwwwwwk.....",
                                ".....kwwwwwwwwwwwwwwwwwwwwk.....",
                                ".....kwwwwwwwwwwwwwwwwwwwwk.....",
                                ".....kwwggggggggggggggggwwk.....",
                                ".....kwwgwwgwwwgwwwgwwwgwwk.....",
                                ".....kwwgwwgwwwgwwwgwwwgwwk.....",
                                ".....kwwgwwgwwBBwwwgwwwgwwk.....",
                                ".....kwwggggggBBBgggggggwwk.....",
                                ".....kwwgwwgwwwgBwwgwwwgwwk.....",
                                ".....kwwgwwgwBwgwwwgwwwgwwk.....",
                                ".....kwwgwwgwBwgwBwgwwwgwwk.....",
                                ".....kwwggggBggggBggggggwwk.....",
                                ".....kwwgwwgBwwgwwBgwwwgwwk.....",
                                ".....kwwgwwBwwwgwwBgwwwgwwk.....",
                                ".....kwwBBBBwwwgwwwBBBBBwwk.....",
                                ".....kwwBBBggggggggBBBBBwwk.....",
                                ".....kwwgwwgwwwgwwwgwwwgwwk.....",
                                ".....kwwgwwgwwwgwwwgwwwgwwk.....",
                                ".....kwwgwwgwwwgwwwgwwwgwwk.....",
                                ".....kwwggggggggggggggggwwk.....",
                                ".....kwwwwwwwwwwwwwwwwwwwwk.....",
                                ".....kwwwwwwwwwwwwwwwwwwwwk.....",
                                ".....kwwwwwwwwwwwwwwwwwwwwk.....",
                                ".....kkkkkkkkkkkkkkkkkkkkkk.....",
                                "................................"};
