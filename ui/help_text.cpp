// The help window's explanation text.
#include "ui/help_text.h"

namespace moskelt::ui {

QStringList helpTextLines()
{
    // Paragraphs start with "- "; long lines are left for the text box to wrap.
    return {
        QStringLiteral("MOSKELT Explanations"),
        QString(),
        QStringLiteral("MOSKELT is a small free program that provides averaged data sets for analysing how the "
                       "number of different types grows with the number of isolates examined."),
        QString(),
        QStringLiteral("- Write into the left frame how often each (phylo)type occurs in your collection,"),
        QStringLiteral("one line per type: the type number, a comma and the number of isolates of that type."),
        QStringLiteral("For Example:"),
        QStringLiteral("1,12"),
        QStringLiteral("2,15"),
        QStringLiteral("3,2"),
        QStringLiteral("4,26"),
        QStringLiteral("..."),
        QString(),
        QStringLiteral("- Enter on the right panel how many times to repeat the calculation for an averaged result."),
        QString(),
        QStringLiteral(
            "- After a click on CALCULATE the program selects and takes out all isolates in a random order."),
        QStringLiteral("Each time it tests whether the selected type has been met before,"),
        QStringLiteral("and it shows the number of tests and the number of different types found so far "
                       "in the right frame."),
        QString(),
        QStringLiteral("- The random selection is reproducible: starting with the same seed number gives "
                       "the same order."),
        QStringLiteral("The seed number is 0 at the beginning; RANDOMIZE changes it."),
        QString(),
        QStringLiteral("- The result in the right frame can be SAVEd as a text file and opened by "
                       "spreadsheet programs."),
        // The saved lines are "draw;value", so any other separator leaves one column.
        QStringLiteral("When importing the data, choose the semicolon (\";\") as the separator of the two numbers."),
        QString(),
        QStringLiteral("- SHOW CURVE: press Ctrl+G or right-click the right frame to see the result drawn as a "
                       "curve, which can be saved as an SVG, PNG or PDF picture."),
    };
}

} // namespace moskelt::ui
