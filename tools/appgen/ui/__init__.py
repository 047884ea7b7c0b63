"""The user-interface part of the generator: loading app/ui/, checking it
against what the UI code relies on, and writing the UI definition, the skin
tables and the bitmaps."""
