#pragma once

// Qt's own words in the dialogs the client opens (the buttons of message boxes, the titles and labels
// of the file, colour and font dialogs) said in Indonesian, as every other text the member reads.
// Installed once for the whole program; later calls do nothing.
void installIndonesianQtTexts();
