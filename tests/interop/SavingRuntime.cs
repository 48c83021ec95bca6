// Stand-in for the framework's saving assembly: only the record type that save files name, with the
// same assembly name, namespace, nesting and field order, so BinaryFormatter writes the same names.
using System;

namespace brindle.Saving.Runtime
{
    public abstract class AdaptableSave
    {
        [Serializable]
        public struct Entry
        {
            public string key;
            public object value;

            public Entry(string key, object value)
            {
                this.key = key;
                this.value = value;
            }
        }
    }
}
