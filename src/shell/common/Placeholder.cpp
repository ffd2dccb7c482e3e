// Shared interface.
