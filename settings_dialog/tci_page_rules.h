// The TCI page's decisions, free of widgets: where each receiver option stands in the grid.
#pragma once

/* A receiver option's place: its label in column, its box in column + 1. */
struct GridCell
{
    int row = 0;
    int column = 0;
};

/* Two options share a row, in list order. */
GridCell tciOptionCell(int index);
