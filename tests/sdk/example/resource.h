/* Resource identifiers of Tripmeter. */
#define IDS_TITLE 1
