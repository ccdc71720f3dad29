// The IDE expert packages. Each build binds liblexmend.so at run time; the
// IDE-facing layers are added per interface generation.
namespace lexmend::expert {} // namespace lexmend::expert
