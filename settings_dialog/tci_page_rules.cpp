// The TCI page's decisions.
#include "tci_page_rules.h"

GridCell tciOptionCell(int index)
{
    return {index / 2, 2 * (index % 2)};
}
